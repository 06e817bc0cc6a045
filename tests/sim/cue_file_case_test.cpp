// CUE sheets written on DOS and Windows name their BIN files in another case
// than the files have: the one file whose name differs only in case is
// taken, and two such files are a clear error naming both.
#include <gtest/gtest.h>

#include <vector>

#include "image_files.h"
#include "sim/disc/disc_image.h"
#include "tests/support/scratch_folder.h"

namespace {

using imagetest::patterned;
using test_support::ScratchFolder;

const char* kSheet =
    "FILE \"CDDA.BIN\" BINARY\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    INDEX 01 00:00:00\r\n";

TEST(CueFileCase, TheOneFileThatDiffersOnlyInCaseIsTaken) {
  ScratchFolder folder;
  const std::vector<uint8_t> audio = patterned(20 * 2352, 5);
  folder.write("cdda.bin", audio);
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(folder.writeText("disc.cue", kSheet));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->disc->leadOutFrame(), 150u + 20);
  std::vector<uint8_t> sector(2352);
  r->disc->readSector(150 + 3, sector.data());
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), audio.begin() + 3 * 2352));
}

TEST(CueFileCase, TheExactNameWinsOverOthersInAnotherCase) {
  ScratchFolder folder;
  folder.write("CDDA.BIN", patterned(4 * 2352, 1));
  folder.write("cdda.bin", patterned(9 * 2352, 2));
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(folder.writeText("disc.cue", kSheet));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->disc->leadOutFrame(), 150u + 4);
}

TEST(CueFileCase, TwoCandidatesAreAnErrorNamingBoth) {
  ScratchFolder folder;
  folder.write("cdda.bin", patterned(2352, 1));
  folder.write("Cdda.Bin", patterned(2352, 2));
  const std::string cue = folder.writeText("disc.cue", kSheet);
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(cue);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), cue + ": line 1: no file is named exactly CDDA.BIN, and 2 differ from it only in case: "
                           "Cdda.Bin cdda.bin");
}

TEST(CueFileCase, NoCandidateIsTheMissingFile) {
  ScratchFolder folder;
  const std::string cue = folder.writeText("disc.cue", kSheet);
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(cue);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), cue + ": line 1: cannot open " + folder.file("CDDA.BIN") + ": No such file or directory");
}

}  // namespace
