// The EDC of an encoded Mode 1 sector, checked against a plain bit-serial
// division by the ECMA-130 polynomial (ecma130_checker.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ecma130_checker.h"
#include "sim/disc/cd_sector.h"

namespace {

using ecma130::bitSerialEdc;
using ecma130::storedEdc;

std::vector<uint8_t> encoded(uint32_t frame, const std::vector<uint8_t>& user) {
  std::vector<uint8_t> raw(2352, 0xEE);
  sim::encodeMode1Sector(frame, user.data(), raw.data());
  return raw;
}

TEST(CdSectorEdc, MatchesBitSerialDivisionForSeveralContents) {
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> contents = {std::vector<uint8_t>(2048, 0x00),
                                                std::vector<uint8_t>(2048, 0xFF)};
  std::vector<uint8_t> noise(2048);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  contents.push_back(noise);
  for (uint32_t frame : {150u, 166u, 4499u, 449999u}) {
    for (const auto& user : contents) {
      auto raw = encoded(frame, user);
      EXPECT_EQ(storedEdc(raw), bitSerialEdc(raw.data(), 2064))
          << "frame " << frame << " first user byte " << int(user[0]);
      EXPECT_TRUE(sim::mode1EdcMatches(raw.data()));
    }
  }
}

TEST(CdSectorEdc, DetectsAFlippedBit) {
  auto raw = encoded(150, std::vector<uint8_t>(2048, 0x5A));
  raw[16 + 1000] ^= 0x08;
  EXPECT_FALSE(sim::mode1EdcMatches(raw.data()));
  EXPECT_NE(storedEdc(raw), bitSerialEdc(raw.data(), 2064));
}

TEST(CdSectorLayout, SyncHeaderAndZeroFieldOfMode1) {
  std::vector<uint8_t> user(2048);
  for (size_t i = 0; i < user.size(); ++i) user[i] = static_cast<uint8_t>(i * 7);
  // 12:34:56 absolute.
  auto raw = encoded((12 * 60 + 34) * 75 + 56, user);
  const std::vector<uint8_t> sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 12), sync);
  EXPECT_EQ(raw[12], 0x12);
  EXPECT_EQ(raw[13], 0x34);
  EXPECT_EQ(raw[14], 0x56);
  EXPECT_EQ(raw[15], 0x01);
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 16, raw.begin() + 2064), user);
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 2068, raw.begin() + 2076), std::vector<uint8_t>(8, 0));
}

}  // namespace
