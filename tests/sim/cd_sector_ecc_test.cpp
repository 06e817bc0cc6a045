// The P and Q parity of an encoded Mode 1 sector: every codeword of the
// cross-interleaved code must have both syndromes zero. The codewords are
// gathered by the word positions ECMA-130 Annex A gives, and the field
// arithmetic is a plain shift-and-add multiply, so nothing is shared with
// the encoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sim/disc/cd_sector.h"

namespace {

uint8_t gfMultiply(uint8_t a, uint8_t b) {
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
std::pair<uint8_t, uint8_t> syndromes(const std::vector<uint8_t>& codeword) {
  uint8_t s0 = 0, s1 = 0;
  for (uint8_t v : codeword) {
    s0 ^= v;
    s1 = static_cast<uint8_t>(gfMultiply(s1, 2) ^ v);
  }
  return {s0, s1};
}

// Byte `plane` (0 low, 1 high) of word `word` counted from the header.
uint8_t symbol(const std::vector<uint8_t>& raw, uint32_t word, int plane) {
  return raw[12 + 2 * word + plane];
}

std::vector<std::vector<uint8_t>> pCodewords(const std::vector<uint8_t>& raw) {
  std::vector<std::vector<uint8_t>> words;
  for (int plane = 0; plane < 2; ++plane)
    for (uint32_t np = 0; np < 43; ++np) {
      std::vector<uint8_t> v;
      for (uint32_t mp = 0; mp < 26; ++mp) v.push_back(symbol(raw, 43 * mp + np, plane));
      words.push_back(v);
    }
  return words;
}

std::vector<std::vector<uint8_t>> qCodewords(const std::vector<uint8_t>& raw) {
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

int nonzeroSyndromes(const std::vector<std::vector<uint8_t>>& codewords) {
  int bad = 0;
  for (const auto& v : codewords) {
    auto [s0, s1] = syndromes(v);
    if (s0 != 0 || s1 != 0) ++bad;
  }
  return bad;
}

std::vector<uint8_t> encodedNoise(uint32_t seed, uint32_t frame) {
  std::mt19937 random(seed);
  std::vector<uint8_t> user(2048);
  for (auto& b : user) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> raw(2352);
  sim::encodeMode1Sector(frame, user.data(), raw.data());
  return raw;
}

TEST(CdSectorEcc, EveryPAndQCodewordHasZeroSyndromes) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    auto raw = encodedNoise(seed, 150 + seed * 1000);
    EXPECT_EQ(pCodewords(raw).size(), 86u);
    EXPECT_EQ(qCodewords(raw).size(), 52u);
    EXPECT_EQ(nonzeroSyndromes(pCodewords(raw)), 0) << "seed " << seed;
    EXPECT_EQ(nonzeroSyndromes(qCodewords(raw)), 0) << "seed " << seed;
  }
}

TEST(CdSectorEcc, AllZeroUserDataStillCarriesHeaderParity) {
  std::vector<uint8_t> user(2048, 0);
  std::vector<uint8_t> raw(2352);
  sim::encodeMode1Sector(150, user.data(), raw.data());
  EXPECT_EQ(nonzeroSyndromes(pCodewords(raw)), 0);
  EXPECT_EQ(nonzeroSyndromes(qCodewords(raw)), 0);
  // The header and EDC are not zero, so neither is all of the parity.
  bool anyParity = false;
  for (uint32_t i = 2076; i < 2352; ++i) anyParity |= raw[i] != 0;
  EXPECT_TRUE(anyParity);
}

TEST(CdSectorEcc, OneCorruptByteShowsInOnePAndOneQCodeword) {
  auto raw = encodedNoise(9, 200);
  raw[12 + 2 * 500] ^= 0x01;  // word 500, low plane
  EXPECT_EQ(nonzeroSyndromes(pCodewords(raw)), 1);
  EXPECT_EQ(nonzeroSyndromes(qCodewords(raw)), 1);
}

}  // namespace
