// The P and Q parity of an encoded Mode 1 sector: every codeword of the
// cross-interleaved code must have both syndromes zero (ecma130_checker.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ecma130_checker.h"
#include "sim/disc/cd_sector.h"

namespace {

using ecma130::nonzeroSyndromes;
using ecma130::pCodewords;
using ecma130::qCodewords;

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
