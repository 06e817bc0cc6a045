// Discs from CUE sheets: the layout of tracks, gaps and files on the disc,
// the sectors read from each kind of track, and the sheets that are refused.
#include <gtest/gtest.h>

#include <vector>

#include "image_files.h"
#include "sim/disc/cd_sector.h"
#include "sim/disc/cue_image.h"
#include "sim/disc/disc_image.h"
#include "tests/support/scratch_folder.h"

namespace {

using imagetest::patterned;
using test_support::ScratchFolder;

class CueImageTest : public ::testing::Test {
 protected:
  CueImageTest()
      : data(patterned(10 * 2048, 1)), audio(patterned(35 * 2352, 2)), raw(patterned(3 * 2352, 3)) {
    folder.write("data.bin", data);
    folder.write("audio tracks.bin", audio);
    folder.write("raw.bin", raw);
  }
  support::Result<sim::OpenedDisc> open(const std::string& sheet) {
    return sim::openDiscImage(folder.writeText("disc.cue", sheet));
  }

  ScratchFolder folder;
  std::vector<uint8_t> data, audio, raw;
};

const char* kMixedSheet =
    "CATALOG 0123456789012\r\n"
    "FILE \"data.bin\" BINARY\r\n"
    "  TRACK 01 MODE1/2048\r\n"
    "    INDEX 01 00:00:00\r\n"
    "FILE \"audio tracks.bin\" BINARY\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    FLAGS DCP PRE\r\n"
    "    ISRC USABC1234567\r\n"
    "    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:00:10\r\n"
    "  track 03 audio\r\n"
    "    PREGAP 00:00:05\r\n"
    "    INDEX 01 00:00:20\r\n";

TEST_F(CueImageTest, TracksGapsAndFilesFollowEachOther) {
  auto result = open(kMixedSheet);
  ASSERT_TRUE(result.ok()) << result.error();
  const sim::Disc& disc = *result->disc;
  struct Expected {
    uint8_t number, controlAdr;
    uint32_t index0, index1;
    std::string isrc;
  };
  const Expected expected[] = {
      {1, 0x41, 150, 150, ""},
      {2, 0x31, 160, 170, "USABC1234567"},  // PRE and DCP in CONTROL
      {3, 0x01, 180, 185, ""},              // 5 frames of PREGAP, not in the file
  };
  ASSERT_EQ(disc.tracks().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const sim::Track& t = disc.tracks()[i];
    EXPECT_EQ(t.number, expected[i].number);
    EXPECT_EQ(t.controlAdr, expected[i].controlAdr) << "track " << i + 1;
    EXPECT_EQ(t.index0Frame, expected[i].index0) << "track " << i + 1;
    EXPECT_EQ(t.index1Frame, expected[i].index1) << "track " << i + 1;
    EXPECT_EQ(t.isrc, expected[i].isrc);
  }
  EXPECT_EQ(disc.leadOutFrame(), 200u);
  EXPECT_EQ(disc.catalog(), "0123456789012");
}

TEST_F(CueImageTest, RawReadOfACookedTrackIsAProperMode1Sector) {
  auto result = open(kMixedSheet);
  ASSERT_TRUE(result.ok()) << result.error();
  std::vector<uint8_t> sector(2352);
  EXPECT_EQ(result->disc->readSector(152, sector.data()), sim::SectorKind::mode1);
  EXPECT_EQ(sector[0], 0x00);
  EXPECT_EQ(sector[1], 0xFF);
  EXPECT_EQ(sector[11], 0x00);
  EXPECT_EQ(sector[12], 0x00);
  EXPECT_EQ(sector[13], 0x02);
  EXPECT_EQ(sector[14], 0x02);
  EXPECT_EQ(sector[15], 0x01);
  EXPECT_EQ(std::vector<uint8_t>(sector.begin() + 16, sector.begin() + 2064),
            std::vector<uint8_t>(data.begin() + 2 * 2048, data.begin() + 3 * 2048));
  EXPECT_TRUE(sim::mode1EdcMatches(sector.data()));
}

TEST_F(CueImageTest, AudioSectorsComeFromTheirFileAndGapsAreSilent) {
  auto result = open(kMixedSheet);
  ASSERT_TRUE(result.ok()) << result.error();
  struct Case {
    uint32_t frame;
    sim::SectorKind kind;
    long fileSector;  // -1: silence
  };
  const Case cases[] = {
      {165, sim::SectorKind::pregap, 5},    // INDEX 00 part of track 2, in the file
      {175, sim::SectorKind::audio, 15},
      {182, sim::SectorKind::pregap, -1},   // PREGAP of track 3
      {185, sim::SectorKind::audio, 20},
      {199, sim::SectorKind::audio, 34},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> sector(2352, 0xAA);
    EXPECT_EQ(result->disc->readSector(c.frame, sector.data()), c.kind) << "frame " << c.frame;
    std::vector<uint8_t> expected(2352, 0);
    if (c.fileSector >= 0)
      expected.assign(audio.begin() + c.fileSector * 2352, audio.begin() + (c.fileSector + 1) * 2352);
    EXPECT_EQ(sector, expected) << "frame " << c.frame;
  }
}

TEST_F(CueImageTest, RawTrackGivesItsStoredSectorAndItsUserBytes) {
  auto result = open("FILE raw.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nPOSTGAP 00:00:02\n");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->disc->leadOutFrame(), 155u);
  std::vector<uint8_t> sector(2352), user(2048);
  (void)result->disc->readSector(151, sector.data());
  EXPECT_EQ(sector, std::vector<uint8_t>(raw.begin() + 2352, raw.begin() + 2 * 2352));
  (void)result->disc->readUserData(151, user.data());
  EXPECT_EQ(user, std::vector<uint8_t>(raw.begin() + 2352 + 16, raw.begin() + 2352 + 2064));
  EXPECT_EQ(result->disc->readSector(153, sector.data()), sim::SectorKind::pregap) << "postgap";
}

TEST_F(CueImageTest, BadSheetsNameTheLineAndTheReasonAndGiveNoDisc) {
  struct Case {
    std::string sheet;
    std::string error;
  };
  const Case cases[] = {
      {"TRACK 01 AUDIO\n", "line 1: TRACK before any FILE"},
      {"FILE data.bin BINARY\nTRACK 01 MODE2/2352\n", "line 2: track mode MODE2/2352 is not supported"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:60:00\n", "line 3: bad time 00:60:00"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 00 00:00:00\nTRACK 02 MODE1/2048\nINDEX 01 00:00:01\n",
       "line 2: track 1 has no INDEX 01"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 03 AUDIO\n",
       "line 4: track 03 does not follow track 1"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:05\nINDEX 02 00:00:01\n",
       "line 4: INDEX 02 at 00:00:01 goes back in the file"},
      {"FILE data.bin WAVE\n", "line 1: file type WAVE is not supported"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nFROBNICATE\n", "line 3: unknown command FROBNICATE"},
      {"CATALOG 12345\n", "line 1: CATALOG needs 13 digits"},
      {"FILE \"data.bin BINARY\n", "line 1: unterminated quoted name"},
      {"FILE nothere.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", "line 1: cannot open"},
      {"FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:10\n", "line 2: INDEX 01 of track 1 lies beyond"},
      {"FILE data.bin BINARY\n", "line 1: FILE \"data.bin\" has no TRACK"},
      {"REM nothing\n", "the sheet names no FILE"},
  };
  for (const Case& c : cases) {
    auto result = open(c.sheet);
    EXPECT_FALSE(result.ok()) << c.sheet;
    EXPECT_NE(result.error().find(c.error), std::string::npos) << "sheet:\n" << c.sheet << "error: " << result.error();
  }
}

}  // namespace
