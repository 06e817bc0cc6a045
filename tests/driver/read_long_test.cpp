// READ LONG as the extension program sends it: cooked and raw sectors into
// its buffer, in HSG and Red Book addressing, by programmed I/O.
#include <gtest/gtest.h>

#include <fstream>

#include "read_fixture.h"
#include "sim/disc/cd_sector.h"

namespace readtest {
namespace {

constexpr FarPtr kBuffer = {0x0000, 0x5000};

TEST_P(ReadTest, OneCookedSectorAtHsg16) {
  start();
  uint16_t status = client().readLong(16, 1, kBuffer);
  EXPECT_EQ(hex0x(status), "0x0100");
  // 61h, 00:02:16 in BCD, count 00 00 01.
  const std::vector<uint8_t> command = {0x61, 0x00, 0x02, 0x16, 0x00, 0x00, 0x01};
  auto sent = commandBytes();
  EXPECT_NE(std::search(sent.begin(), sent.end(), command.begin(), command.end()), sent.end()) << traceText();
  EXPECT_EQ(memory(kBuffer, 2048), userSector(16));
}

TEST_P(ReadTest, RedBookAddressingReadsTheSameSectorAndOtherModesAreHsg) {
  start();
  struct Case {
    uint8_t addressing;
    uint32_t start;
  };
  const Case cases[] = {{1, 0x00000212}, {0, 16}, {5, 16}};  // 00:02:18 and HSG 16
  for (const Case& c : cases) {
    fillMemory(0x50000, 2048, 0xEE);
    uint16_t status = client().readLong(c.start, 1, kBuffer, static_cast<Addressing>(c.addressing));
    EXPECT_EQ(hex0x(status), "0x0100") << "addressing " << int(c.addressing);
    EXPECT_EQ(memory(kBuffer, 2048), userSector(c.addressing == 1 ? 18 : 16)) << "addressing " << int(c.addressing);
  }
}

TEST_P(ReadTest, ThreeCookedSectorsInto2000F000CrossTheSegment) {
  start();
  fillMemory(0x2F000, 0x1800, 0xEE);
  uint16_t status = client().readLong(20, 3, FarPtr{0xF000, 0x2000});
  EXPECT_EQ(hex0x(status), "0x0100");
  EXPECT_EQ(memory(0x2F000, 2048), userSector(20));
  EXPECT_EQ(memory(0x2F800, 2048), userSector(21));
  EXPECT_EQ(memory(0x30000, 2048), userSector(22)) << "3000:0000";
}

TEST_P(ReadTest, RawSectorsCarrySyncHeaderUserDataAndAValidEdc) {
  start();
  uint16_t status = client().readLong(30, 2, kBuffer, Addressing::hsg, ReadMode::raw);
  EXPECT_EQ(hex0x(status), "0x0100");
  const std::vector<uint8_t> sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (uint32_t k = 0; k < 2; ++k) {
    auto raw = memory(0x50000 + k * 2352, 2352);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 12), sync) << "sector " << k;
    // 00:02:30 + k, Mode 1.
    EXPECT_EQ(raw[12], 0x00);
    EXPECT_EQ(raw[13], 0x02);
    EXPECT_EQ(raw[14], sim::toBcd(30 + k));
    EXPECT_EQ(raw[15], 0x01);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 16, raw.begin() + 2064), userSector(30 + k));
    EXPECT_TRUE(sim::mode1EdcMatches(raw.data())) << "sector " << k;
  }
}

TEST_P(ReadTest, CountZeroIsDoneWithoutAskingTheDrive) {
  start();
  fillMemory(0x50000, 16, 0xEE);
  uint16_t status = client().readLong(16, 0, kBuffer);
  EXPECT_EQ(hex0x(status), "0x0100");
  EXPECT_TRUE(commandBytes().empty()) << traceText();
  EXPECT_EQ(memory(kBuffer, 16), std::vector<uint8_t>(16, 0xEE));
}

TEST_P(ReadTest, BadDataReadModeIsRefusedAndLeavesAPausedPlayResumable) {
  start();
  image().request.audioState = driver::audioPaused;
  uint16_t status = client().request(dosdev::cmdReadLong,
                                     {0x00, 0x00, 0x00, 0x00, 0x50, 0x01, 0x00, 16, 0, 0, 0, /*mode*/ 2});
  EXPECT_EQ(hex0x(status), "0x8103");
  EXPECT_EQ(image().request.audioState, driver::audioPaused);
  EXPECT_TRUE(commandBytes().empty()) << traceText();
}

TEST_P(ReadTest, AReadEndsAPausedPlay) {
  start();
  image().request.audioState = driver::audioPaused;
  EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), "0x0100");
  EXPECT_EQ(image().request.audioState, driver::audioStopped);
}

}  // namespace
}  // namespace readtest

namespace readtest {
namespace {

// A disc with a data track and an audio track after it, for reads that
// meet the driver's own audio play.
class ReadWithAudioTest : public test_support::OnEachBuild<ReadFixture> {
 protected:
  void SetUp() override {
    user_ = patternedSectors(64);
    folder_.write("data.bin", user_);
    folder_.write("audio.bin", std::vector<uint8_t>(300 * 2352, 0x11));
    std::ofstream(folder_.file("mixed.cue")) << "FILE data.bin BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                                                    "FILE audio.bin BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
    ReadSetup setup;
    setup.imagePath = folder_.file("mixed.cue");
    start(setup);
  }
  // HSG of the audio track's first frame: right after the 64 data sectors.
  static constexpr uint32_t kAudioHsg = 64;
};

TEST_P(ReadWithAudioTest, ReadDuringTheDriversOwnPlayIsRefusedUntilThePlayEnds) {
  ASSERT_EQ(hex0x(client().playAudio(kAudioHsg, 150)), "0x0300");
  fillMemory(0x50000, 2048, 0xEE);
  EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), "0x830C");
  EXPECT_EQ(memory(kBuffer, 16), std::vector<uint8_t>(16, 0xEE)) << "nothing read";
  // Two seconds of audio later the drive has stopped by itself.
  machine().clock().advance(3'000'000'000ull);
  EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), "0x0100");
  EXPECT_EQ(image().request.audioState, driver::audioStopped);
  EXPECT_EQ(memory(kBuffer, 2048), userSector(16));
}

TEST_P(ReadWithAudioTest, ReadAfterAPauseEndsThePlayForGood) {
  ASSERT_EQ(hex0x(client().playAudio(kAudioHsg, 200)), "0x0300");
  ASSERT_EQ(hex0x(client().stopAudio()), "0x0100");
  ASSERT_EQ(image().request.audioState, driver::audioPaused);
  EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), "0x0100");
  EXPECT_EQ(memory(kBuffer, 2048), userSector(16));
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x810C");
}

INSTANTIATE_TEST_SUITE_P(Builds, ReadTest, test_support::bothBuilds(), test_support::namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, ReadWithAudioTest, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace readtest
