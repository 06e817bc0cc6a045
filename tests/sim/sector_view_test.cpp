// The sectors a disc lends the drive straight from its image: wherever a
// disc offers a view of a sector, the bytes are the ones it would copy out,
// and the images that hold a data sector as read do offer one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image_files.h"
#include "sim/disc/cached_disc.h"
#include "sim/disc/cd_sector.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/generated_disc.h"
#include "tests/support/scratch_folder.h"

namespace {

using imagetest::patterned;
using test_support::ScratchFolder;

struct ViewCase {
  std::string name;
  std::function<std::shared_ptr<sim::Disc>(const ScratchFolder&)> make;
  uint32_t frameWithUserView;  // a data sector whose user bytes must come as a view
  bool rawViews;               // whether its data sectors come whole as views too
};

std::shared_ptr<sim::Disc> openImage(const std::string& path) {
  support::Result<sim::OpenedDisc> r = sim::openDiscImage(path);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? std::move(r->disc) : nullptr;
}

const ViewCase kCases[] = {
    // Five and a half sectors: the last, padded with zeros, is made, not lent.
    {"IsoWithAPartialLastSector",
     [](const ScratchFolder& f) { return openImage(f.write("disc.iso", patterned(5 * 2048 + 1024, 1))); }, 152,
     false},
    {"CueWithCookedDataAndAudio",
     [](const ScratchFolder& f) {
       f.write("data.bin", patterned(6 * 2048, 2));
       f.write("audio.bin", patterned(4 * 2352, 3));
       return openImage(f.writeText("disc.cue",
                                    "FILE data.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
                                    "FILE audio.bin BINARY\nTRACK 02 AUDIO\nPREGAP 00:00:02\nINDEX 01 00:00:00\n"));
     },
     153, false},
    {"CueWithRawDataAndAPostgap",
     [](const ScratchFolder& f) {
       f.write("raw.bin", patterned(5 * 2352, 4));
       return openImage(
           f.writeText("disc.cue", "FILE raw.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nPOSTGAP 00:00:02\n"));
     },
     151, true},
    {"GeneratedMixedDiscComputedAhead",
     [](const ScratchFolder&) {
       return std::make_shared<sim::CachedDisc>(*sim::GeneratedDisc::mixedDisc(8, 2, 5));
     },
     155, true},
};

class SectorViewTest : public ::testing::TestWithParam<ViewCase> {
 protected:
  ScratchFolder folder;
};

TEST_P(SectorViewTest, ViewsHoldTheBytesTheDiscWouldCopyOut) {
  std::shared_ptr<sim::Disc> disc = GetParam().make(folder);
  ASSERT_TRUE(disc);
  std::vector<uint8_t> user(sim::kCookedSectorBytes), raw(sim::kRawSectorBytes);
  int userViews = 0, rawViews = 0;
  for (uint32_t frame = 0; frame < disc->leadOutFrame() + 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (const uint8_t* view = disc->userDataView(frame)) {
      ++userViews;
      EXPECT_EQ(disc->readUserData(frame, user.data()), sim::SectorKind::mode1);
      EXPECT_EQ(std::vector<uint8_t>(view, view + user.size()), user);
    }
    if (const uint8_t* view = disc->rawSectorView(frame)) {
      ++rawViews;
      EXPECT_EQ(disc->readSector(frame, raw.data()), sim::SectorKind::mode1);
      EXPECT_EQ(std::vector<uint8_t>(view, view + raw.size()), raw);
    }
  }
  EXPECT_NE(disc->userDataView(GetParam().frameWithUserView), nullptr);
  EXPECT_EQ(disc->rawSectorView(GetParam().frameWithUserView) != nullptr, GetParam().rawViews);
  EXPECT_GT(userViews, 0);
  EXPECT_EQ(rawViews > 0, GetParam().rawViews);
}

INSTANTIATE_TEST_SUITE_P(Images, SectorViewTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(GeneratedDiscViewTest, AGeneratedDiscMakesEverySectorAndLendsNone) {
  auto disc = sim::GeneratedDisc::dataDisc(4);
  for (uint32_t frame = 0; frame < disc->leadOutFrame(); ++frame) {
    EXPECT_EQ(disc->userDataView(frame), nullptr);
    EXPECT_EQ(disc->rawSectorView(frame), nullptr);
  }
}

}  // namespace
