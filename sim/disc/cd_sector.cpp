#include "sim/disc/cd_sector.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CD_SECTOR_CLMUL 1
#endif

namespace sim {
namespace {

// The EDC polynomial 0x8001801B with its bits reversed, because the disc
// feeds each byte least significant bit first.
constexpr uint32_t kEdcPolynomialReflected = 0xD8018001;

// Slice-by-16: table[k][b] is the register change of byte b followed by k
// zero bytes, so sixteen bytes cost sixteen independent look-ups and the
// register waits on memory once for all of them.
constexpr int kEdcSlice = 16;
using EdcTables = std::array<std::array<uint32_t, 256>, kEdcSlice>;
constexpr EdcTables makeEdcTables() {
  EdcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r >> 1) ^ ((r & 1) ? kEdcPolynomialReflected : 0);
    t[0][i] = r;
  }
  for (int k = 1; k < kEdcSlice; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}
constexpr EdcTables kEdc = makeEdcTables();

inline uint32_t load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D).
// `divideByOnePlusAlpha[a ^ a*alpha] = a` lets the two parity symbols of a
// codeword be solved from its two running sums without a general division.
struct GaloisTables {
  std::array<uint8_t, 256> timesAlpha{};
  std::array<uint8_t, 256> divideByOnePlusAlpha{};
};

constexpr GaloisTables makeGaloisTables() {
  GaloisTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t doubled = (i << 1) ^ ((i & 0x80) ? 0x11D : 0);
    t.timesAlpha[i] = static_cast<uint8_t>(doubled);
    t.divideByOnePlusAlpha[i ^ doubled] = static_cast<uint8_t>(i);
  }
  return t;
}
constexpr GaloisTables kGalois = makeGaloisTables();

// Sixteen field elements side by side, one a byte.
using Lanes = uint8_t __attribute__((vector_size(16)));
using SignedLanes = int8_t __attribute__((vector_size(16)));

inline Lanes loadLanes(const uint8_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Each lane times alpha: a shift, and the field polynomial's low byte where
// the top bit fell out.
inline Lanes timesAlpha(Lanes v) {
  const Lanes overflow = reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(v) < 0);
  return (v + v) ^ (overflow & 0x1D);
}

// The running sums of many codewords at once, one byte lane per codeword:
// `plain` the sum of its symbols, `weighted` the sum of d_i * alpha^(n-i)
// over its n symbols (Horner's rule: a multiply by alpha after each symbol).
template <size_t Vectors>
struct Sums {
  static constexpr size_t kBytes = Vectors * sizeof(Lanes);
  Lanes plain[Vectors] = {};
  Lanes weighted[Vectors] = {};

  // The next symbol of every codeword, from kBytes consecutive bytes.
  void add(const uint8_t* symbols) {
#pragma GCC unroll 8
    for (size_t v = 0; v < Vectors; ++v) {
      const Lanes s = loadLanes(symbols + v * sizeof(Lanes));
      plain[v] ^= s;
      weighted[v] = timesAlpha(weighted[v] ^ s);
    }
  }
  void store(uint8_t* plainOut, uint8_t* weightedOut) const {
    std::memcpy(plainOut, plain, kBytes);
    std::memcpy(weightedOut, weighted, kBytes);
  }
};

// The parity symbols p0 and p1 of a codeword with these sums: p0 + p1 =
// plain and alpha*p0 + p1 = weighted make both syndromes vanish.
inline void solve(uint8_t plain, uint8_t weighted, uint8_t& p0, uint8_t& p1) {
  p0 = kGalois.divideByOnePlusAlpha[kGalois.timesAlpha[weighted] ^ plain];
  p1 = static_cast<uint8_t>(p0 ^ plain);
}

// The 2340 bytes from the header on, as ECMA-130 Annex A codes them: rows
// of 43 16-bit words (86 bytes), the two byte planes coded separately.
constexpr uint32_t kRowWords = 43;
constexpr uint32_t kRowBytes = 2 * kRowWords;
constexpr uint32_t kPRows = 24;  // P codewords run down the 86 byte columns of 24 rows
constexpr uint32_t kQRows = 26;  // Q codewords run along diagonals of 26 rows, P parity included
constexpr uint32_t kPCodewords = kRowBytes;
constexpr uint32_t kQCodewords = 2 * kQRows;

void computeP(const uint8_t* from, uint8_t* parity) {
  // Each row is the next symbol of every P codeword. The last vector of a
  // row reaches past it into bytes of the sector that no lane solved uses.
  Sums<6> sums;
  for (uint32_t row = 0; row < kPRows; ++row) sums.add(from + row * kRowBytes);
  uint8_t plain[sums.kBytes], weighted[sums.kBytes];
  sums.store(plain, weighted);
  for (uint32_t m = 0; m < kPCodewords; ++m) solve(plain[m], weighted[m], parity[m], parity[m + kPCodewords]);
}

// Q codeword pair k (planes 0 and 1) takes word c of row (k + c) mod 26,
// c = 0..42. Counting "virtual rows" v = k + c from 0 to 67, virtual row v
// (the row v mod 26) holds symbol v - k of every pair k it meets; with the
// pairs in reverse order (lane j for pair 25 - j) those are the words
// v - 25 .. v of the row, one slice. So the rows, each set between runs of
// 25 zero words, are added slice by slice, one virtual row a step. Horner
// then weights a symbol by alpha^(68 - v) instead of alpha^(43 - c): a
// factor alpha^(k - 25) per pair, taken out at the end.
constexpr uint32_t kQPairs = kQRows;
constexpr uint32_t kQVirtualRows = kQRows + kRowWords - 1;  // 68
constexpr uint32_t kQPadWords = kQPairs - 1;                // 25
constexpr uint32_t kQStrideWords = kRowWords + kQPadWords;  // a row and the zeros after it

// divideByAlphaPower[n][a] = a * alpha^(-n), for the Q pairs' factors.
constexpr std::array<std::array<uint8_t, 256>, kQPairs> makeDivideByAlphaPower() {
  std::array<uint8_t, 256> byAlpha{};  // a / alpha
  for (uint32_t a = 0; a < 256; ++a) byAlpha[kGalois.timesAlpha[a]] = static_cast<uint8_t>(a);
  std::array<std::array<uint8_t, 256>, kQPairs> t{};
  for (uint32_t a = 0; a < 256; ++a) t[0][a] = static_cast<uint8_t>(a);
  for (uint32_t n = 1; n < kQPairs; ++n)
    for (uint32_t a = 0; a < 256; ++a) t[n][a] = byAlpha[t[n - 1][a]];
  return t;
}
constexpr auto kDivideByAlphaPower = makeDivideByAlphaPower();

void computeQ(const uint8_t* from, uint8_t* parity) {
  using QSums = Sums<4>;  // 52 lanes used of 64
  constexpr uint32_t kSpreadBytes = 2 * (kQPadWords + kQRows * kQStrideWords) + QSums::kBytes;
  uint8_t spread[kSpreadBytes];
  std::memset(spread, 0, 2 * kQPadWords);
  for (uint32_t row = 0; row < kQRows; ++row) {
    uint8_t* at = spread + 2 * (kQPadWords + row * kQStrideWords);
    std::memcpy(at, from + row * kRowBytes, kRowBytes);
    std::memset(at + kRowBytes, 0, 2 * kQPadWords);
  }
  std::memset(spread + 2 * (kQPadWords + kQRows * kQStrideWords), 0, QSums::kBytes);

  QSums sums;
  for (uint32_t v = 0; v < kQVirtualRows; ++v) {
    // Words v - 25 .. v of row v mod 26, in the spread copy.
    sums.add(spread + 2 * ((v % kQRows) * kQStrideWords + v));
  }
  uint8_t plain[QSums::kBytes], weighted[QSums::kBytes];
  sums.store(plain, weighted);
  for (uint32_t j = 0; j < kQPairs; ++j) {
    const uint32_t pair = kQPairs - 1 - j;
    for (uint32_t plane = 0; plane < 2; ++plane) {
      const uint32_t lane = 2 * j + plane;
      const uint32_t m = 2 * pair + plane;
      solve(plain[lane], kDivideByAlphaPower[j][weighted[lane]], parity[m], parity[m + kQCodewords]);
    }
  }
}

}  // namespace

namespace {

// The register after `count` bytes by the tables, sixteen bytes a step.
uint32_t edcByTables(uint32_t edc, const uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (; i + kEdcSlice <= count; i += kEdcSlice) {
    const uint32_t w0 = edc ^ load32(bytes + i);
    const uint32_t w1 = load32(bytes + i + 4);
    const uint32_t w2 = load32(bytes + i + 8);
    const uint32_t w3 = load32(bytes + i + 12);
    edc = kEdc[15][w0 & 0xFF] ^ kEdc[14][(w0 >> 8) & 0xFF] ^ kEdc[13][(w0 >> 16) & 0xFF] ^ kEdc[12][w0 >> 24] ^
          kEdc[11][w1 & 0xFF] ^ kEdc[10][(w1 >> 8) & 0xFF] ^ kEdc[9][(w1 >> 16) & 0xFF] ^ kEdc[8][w1 >> 24] ^
          kEdc[7][w2 & 0xFF] ^ kEdc[6][(w2 >> 8) & 0xFF] ^ kEdc[5][(w2 >> 16) & 0xFF] ^ kEdc[4][w2 >> 24] ^
          kEdc[3][w3 & 0xFF] ^ kEdc[2][(w3 >> 8) & 0xFF] ^ kEdc[1][(w3 >> 16) & 0xFF] ^ kEdc[0][w3 >> 24];
  }
  for (; i < count; ++i) edc = (edc >> 8) ^ kEdc[0][(edc ^ bytes[i]) & 0xFF];
  return edc;
}

#ifdef CD_SECTOR_CLMUL
// Folding with carry-less multiplies: a 128-bit lane stands for its bytes as
// a polynomial (first bit highest), and moving it n bits further down the
// message is a multiply by x^n mod P, which keeps it below 128 bits. A
// carry-less product of two bit-reversed 64-bit values is the product times
// x, so each constant is x^(n-1) mod P, bit-reversed into 64 bits.
constexpr uint64_t kEdcPolynomial = 0x18001801Bull;  // x^32 + 0x8001801B
constexpr uint64_t foldConstant(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n - 1; ++i) {
    r <<= 1;
    if (r >> 32) r ^= kEdcPolynomial;
  }
  uint64_t reversed = 0;
  for (int d = 0; d < 32; ++d) reversed |= ((r >> d) & 1) << (63 - d);
  return reversed;
}

constexpr uint64_t kFold128 = foldConstant(128);
constexpr uint64_t kFold192 = foldConstant(192);
constexpr uint64_t kFold512 = foldConstant(512);
constexpr uint64_t kFold576 = foldConstant(576);

// A lane moved n bits on: the half with the earlier bytes (the low 64 bits)
// by n + 64, the other by n; `constants` holds x^(n+64) and x^n that way.
__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00), _mm_clmulepi64_si128(lane, constants, 0x11));
}

__attribute__((target("pclmul,sse2"))) uint32_t edcByFolding(uint32_t edc, const uint8_t* bytes, size_t count) {
  // Four lanes 64 bytes apart, each folded over the other three as the
  // next 64 bytes come; then folded into one, whose 16 bytes the tables
  // finish with whatever is left.
  const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512), static_cast<long long>(kFold576));
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128), static_cast<long long>(kFold192));
  __m128i lane[4];
  for (int i = 0; i < 4; ++i) lane[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
  lane[0] = _mm_xor_si128(lane[0], _mm_cvtsi32_si128(static_cast<int>(edc)));
  size_t done = 64;
  for (; done + 64 <= count; done += 64)
    for (int i = 0; i < 4; ++i)
      lane[i] = _mm_xor_si128(fold(lane[i], by512),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done + 16 * i)));
  __m128i one = lane[0];
  for (int i = 1; i < 4; ++i) one = _mm_xor_si128(fold(one, by128), lane[i]);
  for (; done + 16 <= count; done += 16)
    one = _mm_xor_si128(fold(one, by128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done)));
  uint8_t last[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), one);
  return edcByTables(edcByTables(0, last, sizeof last), bytes + done, count - done);
}
#endif

}  // namespace

uint32_t edcUpdate(uint32_t edc, const uint8_t* bytes, size_t count) {
#ifdef CD_SECTOR_CLMUL
  static const bool kClmul = __builtin_cpu_supports("pclmul");
  if (kClmul && count >= 64) return edcByFolding(edc, bytes, count);
#endif
  return edcByTables(edc, bytes, count);
}

void computeMode1Ecc(uint8_t* raw2352) {
  uint8_t* header = raw2352 + kSyncBytes;
  computeP(header, raw2352 + kMode1PParityOffset);
  computeQ(header, raw2352 + kMode1QParityOffset);
}
void encodeMode1Sector(uint32_t absoluteFrame, const uint8_t* user2048, uint8_t* raw2352) {
  raw2352[0] = 0x00;
  std::memset(raw2352 + 1, 0xFF, 10);
  raw2352[11] = 0x00;
  cd::Msf::fromFrames(absoluteFrame).toBcd(raw2352 + 12);
  raw2352[15] = 0x01;
  std::memcpy(raw2352 + kMode1UserOffset, user2048, cd::kCookedSectorBytes);
  uint32_t edc = edcUpdate(0, raw2352, kMode1EdcOffset);
  for (int i = 0; i < 4; ++i) raw2352[kMode1EdcOffset + i] = static_cast<uint8_t>(edc >> (8 * i));
  std::memset(raw2352 + kMode1EdcOffset + 4, 0, 8);
  computeMode1Ecc(raw2352);
}

bool mode1EdcMatches(const uint8_t* raw2352) {
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(raw2352[kMode1EdcOffset + i]) << (8 * i);
  return edcUpdate(0, raw2352, kMode1EdcOffset) == stored;
}

}  // namespace sim
