// An independent check of a Mode 1 sector's EDC and parity, written from
// ECMA-130 and sharing nothing with the encoder: the EDC by a bit-serial
// division by its polynomial, the P and Q codewords gathered by the word
// positions of Annex A, their syndromes by a shift-and-add field multiply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ecma130 {

// Bits enter least significant first; the register is an ordinary
// most-significant-first divisor of P(x) = x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1.
inline uint32_t bitSerialEdc(const uint8_t* bytes, size_t count) {
  const uint32_t polynomial = 0x8001801B;
  uint32_t remainder = 0;
  for (size_t i = 0; i < count; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      bool in = (bytes[i] >> bit) & 1;
      bool top = remainder >> 31;
      remainder <<= 1;
      if (in != top) remainder ^= polynomial;
    }
  }
  // The first bit of the field on disc is the x^31 coefficient.
  uint32_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) reflected |= ((remainder >> bit) & 1u) << (31 - bit);
  return reflected;
}

inline uint32_t storedEdc(const std::vector<uint8_t>& raw) {
  return raw[2064] | raw[2065] << 8 | raw[2066] << 16 | static_cast<uint32_t>(raw[2067]) << 24;
}

inline uint8_t gfMultiply(uint8_t a, uint8_t b) {
  uint16_t product = 0;
  uint16_t shifted = a;
  for (int bit = 0; bit < 8; ++bit) {
    if (b & (1 << bit)) product ^= shifted;
    shifted <<= 1;
    if (shifted & 0x100) shifted ^= 0x11D;
  }
  return static_cast<uint8_t>(product);
}

// S0 = sum v_i, S1 = sum v_i * alpha^(n-1-i).
inline std::pair<uint8_t, uint8_t> syndromes(const std::vector<uint8_t>& codeword) {
  uint8_t s0 = 0, s1 = 0;
  for (uint8_t v : codeword) {
    s0 ^= v;
    s1 = static_cast<uint8_t>(gfMultiply(s1, 2) ^ v);
  }
  return {s0, s1};
}

// Byte `plane` (0 low, 1 high) of word `word` counted from the header.
inline uint8_t symbol(const std::vector<uint8_t>& raw, uint32_t word, int plane) {
  return raw[12 + 2 * word + plane];
}

inline std::vector<std::vector<uint8_t>> pCodewords(const std::vector<uint8_t>& raw) {
  std::vector<std::vector<uint8_t>> words;
  for (int plane = 0; plane < 2; ++plane)
    for (uint32_t np = 0; np < 43; ++np) {
      std::vector<uint8_t> v;
      for (uint32_t mp = 0; mp < 26; ++mp) v.push_back(symbol(raw, 43 * mp + np, plane));
      words.push_back(v);
    }
  return words;
}

inline std::vector<std::vector<uint8_t>> qCodewords(const std::vector<uint8_t>& raw) {
  std::vector<std::vector<uint8_t>> words;
  for (int plane = 0; plane < 2; ++plane)
    for (uint32_t nq = 0; nq < 26; ++nq) {
      std::vector<uint8_t> v;
      for (uint32_t mq = 0; mq < 43; ++mq) v.push_back(symbol(raw, (44 * mq + 43 * nq) % 1118, plane));
      v.push_back(symbol(raw, 43 * 26 + nq, plane));
      v.push_back(symbol(raw, 43 * 26 + 26 + nq, plane));
      words.push_back(v);
    }
  return words;
}

inline int nonzeroSyndromes(const std::vector<std::vector<uint8_t>>& codewords) {
  int bad = 0;
  for (const auto& v : codewords) {
    auto [s0, s1] = syndromes(v);
    if (s0 != 0 || s1 != 0) ++bad;
  }
  return bad;
}

}  // namespace ecma130
