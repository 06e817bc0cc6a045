// Every track of a CUE sheet's disc has at least one frame from its INDEX 01:
// a sheet whose next track starts at the same place (found by fuzzing) is
// refused instead of giving two tracks one address.
#include <gtest/gtest.h>

#include <string>

#include "image_files.h"
#include "sim/disc/disc_image.h"
#include "tests/support/scratch_folder.h"

namespace {

using imagetest::patterned;
using test_support::ScratchFolder;

TEST(CueTrackLength, ATrackStartingWhereThePreviousOneStartsIsRefused) {
  ScratchFolder folder;
  folder.write("b.bin", patterned(7 * 2048, 1));
  folder.write("a.bin", patterned(10 * 2352, 2));
  struct Case {
    const char* sheet;
    const char* says;
  } cases[] = {
      {"FILE \"b.bin\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
       "  TRACK 02 MODE1/2048\r\n    INDEX 01 00:00:0\r\n",
       "line 4: track 2 starts where track 1 does (a track needs a frame of its own)"},
      {"FILE \"a.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:03\r\n"
       "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:03\r\n    INDEX 01 00:00:05\r\n",
       "line 5: track 2 starts where track 1 does (a track needs a frame of its own)"},
  };
  for (const auto& c : cases) {
    const std::string cue = folder.writeText("disc.cue", c.sheet);
    support::Result<sim::OpenedDisc> r = sim::openDiscImage(cue);
    EXPECT_FALSE(r.ok()) << c.sheet;
    EXPECT_EQ(r.error(), cue + ": " + c.says);
  }
  // One frame apart is a track.
  const std::string cue = folder.writeText(
      "ok.cue", "FILE \"a.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                "    INDEX 01 00:00:01\r\n");
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(cue);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->disc->tracks().size(), 2u);
}

}  // namespace
