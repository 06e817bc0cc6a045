#include "sim/disc/cd_sector.h"

#include <array>
#include <cstring>

namespace sim {
namespace {

// The EDC polynomial 0x8001801B with its bits reversed, because the disc
// feeds each byte least significant bit first.
constexpr uint32_t kEdcPolynomialReflected = 0xD8018001;

constexpr std::array<uint32_t, 256> makeEdcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r >> 1) ^ ((r & 1) ? kEdcPolynomialReflected : 0);
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kEdcTable = makeEdcTable();

// GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D).
// `timesAlpha[a]` is a * alpha; `divideByOnePlusAlpha[a ^ a*alpha] = a`
// lets the two parity symbols of a codeword be solved from its two running
// sums without a general division.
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

// One family of codewords over the 2340 bytes from the header on (as a
// sequence of 16-bit words, the two byte planes coded separately).
// Codeword `major` starts at word major/2 * majorStepWords in plane major&1
// and takes `minorCount` symbols `minorStepWords` apart, wrapping around the
// `majorCount * minorCount` bytes it covers. Its two parity symbols go to
// parity[major] and parity[major + majorCount].
void computeParity(const uint8_t* from, uint32_t majorCount, uint32_t minorCount,
                   uint32_t majorStepWords, uint32_t minorStepWords, uint8_t* parity) {
  const uint32_t coveredBytes = majorCount * minorCount;
  for (uint32_t major = 0; major < majorCount; ++major) {
    uint32_t index = (major >> 1) * majorStepWords * 2 + (major & 1);
    uint8_t weighted = 0;  // sum of d_i * alpha^(minorCount - i)
    uint8_t plain = 0;     // sum of d_i
    for (uint32_t minor = 0; minor < minorCount; ++minor) {
      uint8_t symbol = from[index];
      index += minorStepWords * 2;
      if (index >= coveredBytes) index -= coveredBytes;
      weighted = kGalois.timesAlpha[weighted ^ symbol];
      plain ^= symbol;
    }
    // Solve p0 + p1 = plain and alpha*p0 + p1 = weighted so that both
    // syndromes of the codeword vanish.
    uint8_t p0 = kGalois.divideByOnePlusAlpha[kGalois.timesAlpha[weighted] ^ plain];
    parity[major] = p0;
    parity[major + majorCount] = static_cast<uint8_t>(p0 ^ plain);
  }
}

}  // namespace

uint32_t edcUpdate(uint32_t edc, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) edc = (edc >> 8) ^ kEdcTable[(edc ^ bytes[i]) & 0xFF];
  return edc;
}

void computeMode1Ecc(uint8_t* raw2352) {
  uint8_t* header = raw2352 + kSyncBytes;
  computeParity(header, 86, 24, 1, 43, raw2352 + kMode1PParityOffset);
  computeParity(header, 52, 43, 43, 44, raw2352 + kMode1QParityOffset);
}

void encodeMode1Sector(uint32_t absoluteFrame, const uint8_t* user2048, uint8_t* raw2352) {
  raw2352[0] = 0x00;
  std::memset(raw2352 + 1, 0xFF, 10);
  raw2352[11] = 0x00;
  raw2352[12] = toBcd(absoluteFrame / cd::kFramesPerMinute);
  raw2352[13] = toBcd((absoluteFrame / cd::kFramesPerSecond) % cd::kSecondsPerMinute);
  raw2352[14] = toBcd(absoluteFrame % cd::kFramesPerSecond);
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
