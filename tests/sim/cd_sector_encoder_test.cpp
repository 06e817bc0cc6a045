// The sector encoder against the independent ECMA-130 checker on a few
// thousand sectors of every kind of content: each one's EDC must equal the
// bit-serial division and every P and Q codeword must have zero syndromes
// (two parity symbols a codeword leave no other bytes that do).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ecma130_checker.h"
#include "sim/disc/cd_sector.h"
#include "sim/disc/generated_disc.h"

namespace {

struct ContentCase {
  std::string name;
  // The user bytes of the n-th sector.
  std::function<void(uint32_t n, std::vector<uint8_t>& user)> fill;
};

const ContentCase kContents[] = {
    {"Noise",
     [](uint32_t n, std::vector<uint8_t>& user) {
       std::mt19937 random(n);
       for (auto& b : user) b = static_cast<uint8_t>(random());
     }},
    {"Zeros", [](uint32_t, std::vector<uint8_t>& user) { std::fill(user.begin(), user.end(), 0x00); }},
    {"Ones", [](uint32_t, std::vector<uint8_t>& user) { std::fill(user.begin(), user.end(), 0xFF); }},
    {"OneBitSet",
     [](uint32_t n, std::vector<uint8_t>& user) {
       std::fill(user.begin(), user.end(), 0x00);
       user[(n * 131) % user.size()] = static_cast<uint8_t>(1u << (n % 8));
     }},
    {"GeneratedDiscData",
     [](uint32_t n, std::vector<uint8_t>& user) { sim::GeneratedDisc::userBytes(150 + n, user.data()); }},
};

class CdSectorEncoderTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(CdSectorEncoderTest, EveryEncodedSectorPassesTheChecker) {
  constexpr uint32_t kSectors = 700;
  std::vector<uint8_t> user(2048), raw(2352);
  int bad = 0;
  for (uint32_t n = 0; n < kSectors && bad < 5; ++n) {
    GetParam().fill(n, user);
    // Addresses across the whole disc, up to 99:59:74.
    const uint32_t frame = n == kSectors - 1 ? 449999 : n * 641 % 450000;
    std::fill(raw.begin(), raw.end(), static_cast<uint8_t>(0xA5 + n));  // stale bytes must not matter
    sim::encodeMode1Sector(frame, user.data(), raw.data());
    const bool edcRight = ecma130::storedEdc(raw) == ecma130::bitSerialEdc(raw.data(), 2064);
    const int badP = ecma130::nonzeroSyndromes(ecma130::pCodewords(raw));
    const int badQ = ecma130::nonzeroSyndromes(ecma130::qCodewords(raw));
    if (!edcRight || badP != 0 || badQ != 0) {
      ++bad;
      ADD_FAILURE() << "sector " << n << " at frame " << frame << ": EDC " << (edcRight ? "right" : "wrong") << ", "
                    << badP << " P and " << badQ << " Q codewords with nonzero syndromes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Contents, CdSectorEncoderTest, ::testing::ValuesIn(kContents),
                         [](const ::testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// The EDC register carried across pieces of any length (the update takes
// many bytes a step, by tables or by folding) ends where one pass over the
// whole does.
TEST(CdSectorEdcUpdate, PiecesOfAnyLengthGiveTheWholeRunsResult) {
  std::mt19937 random(3);
  std::vector<uint8_t> bytes(2064);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  const uint32_t whole = ecma130::bitSerialEdc(bytes.data(), bytes.size());
  for (size_t first : {0u, 1u, 7u, 8u, 9u, 1000u, 2063u, 2064u}) {
    const uint32_t edc = sim::edcUpdate(sim::edcUpdate(0, bytes.data(), first), bytes.data() + first,
                                        bytes.size() - first);
    EXPECT_EQ(edc, whole) << "split after " << first << " bytes";
  }
  // Pieces too short for the folding path take the tables alone.
  uint32_t edc = 0;
  for (size_t at = 0; at < bytes.size(); at += 63)
    edc = sim::edcUpdate(edc, bytes.data() + at, std::min<size_t>(63, bytes.size() - at));
  EXPECT_EQ(edc, whole) << "in pieces of 63 bytes";
}

}  // namespace
