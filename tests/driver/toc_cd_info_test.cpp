// The table of contents and catalogue number the driver reports for a
// CUE/BIN image equal what libcdio's cd-info reads from the same image.
#include <filesystem>

#include <gtest/gtest.h>

#include "audio_cue_files.h"
#include "audio_fixture.h"
#include "sim/disc/cue_image.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_folder.h"

namespace audiotest {
namespace {

struct Layout {
  const char* name;
  CueDisc disc;
};

std::vector<CueTrackSpec> manyShortTracks() {
  std::vector<CueTrackSpec> tracks;
  for (int i = 0; i < 40; ++i) tracks.push_back(CueTrackSpec{false, i % 3 == 0 ? 0u : 10u, 75u * (4 + i % 5)});
  return tracks;
}

class TocAgainstCdInfo : public CasesOnEachBuild<DriverOnMachine, Layout> {
 protected:
  const std::filesystem::path& folder() const { return folder_.path(); }

  test_support::ScratchFolder folder_{"cdrom-toc"};
};

std::string catalogOfUpcBlock(const std::vector<uint8_t>& block) {
  std::string digits;
  for (int i = 0; i < 13; ++i) {
    uint8_t byte = block[2 + i / 2];
    digits += static_cast<char>('0' + (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
  }
  return digits;
}

TEST_P(TocAgainstCdInfo, SameTracksLeadOutAndCatalogue) {
  if (!haveCdInfo()) GTEST_SKIP() << "cd-info (libcdio-utils) is not installed";
  const Layout& layout = testCase();
  std::string cue = writeCueBin(folder(), layout.name, layout.disc);
  std::optional<CdInfoToc> expected = runCdInfo(cue);
  ASSERT_TRUE(expected) << "cd-info failed on " << cue;
  ASSERT_EQ(expected->tracks.size(), layout.disc.tracks.size()) << expected->text;

  support::Result<sim::OpenedDisc> image = sim::CueImage::open(cue);
  ASSERT_TRUE(image.ok()) << image.error();
  boot(std::shared_ptr<sim::Disc>(std::move(image->disc)));

  DiskInfoAnswer d = diskInfo();
  ASSERT_EQ(d.status, 0x0100) << hex0x(d.status);
  EXPECT_EQ(d.first, expected->tracks.front().number);
  EXPECT_EQ(d.last, expected->tracks.back().number);
  EXPECT_EQ(redBookText(d.leadOut), expected->leadOutMsf) << expected->text;
  for (const CdInfoTrack& t : expected->tracks) {
    TrackInfoAnswer a = trackInfo(static_cast<uint8_t>(t.number));
    ASSERT_EQ(a.status, 0x0100) << "track " << t.number;
    EXPECT_EQ(redBookText(a.start), t.msf) << "track " << t.number << "\n" << expected->text;
    EXPECT_EQ((a.control & 0x40) != 0, t.data) << "track " << t.number;
  }

  hostplatform::IoctlAnswer u = upc();
  if (expected->catalog.empty()) {
    EXPECT_EQ(u.status, 0x8108);
  } else {
    ASSERT_EQ(u.status, 0x0100);
    EXPECT_EQ(catalogOfUpcBlock(u.block), expected->catalog);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Images, TocAgainstCdInfo,
    eachOnBothBuilds(::testing::Values(
        Layout{"data_and_audio",
               CueDisc{"", {{true, 0, 30 * 75}, {false, 150, 20 * 75}, {false, 0, 15 * 75}, {false, 75, 10 * 75}}}},
        Layout{"audio_with_pregaps",
               CueDisc{"4006381333931", {{false, 0, 25 * 75}, {false, 150, 12 * 75}, {false, 33, 8 * 75 + 17}}}},
        Layout{"many_short_tracks", CueDisc{"0000000000017", manyShortTracks()}})),
    namedByOnBuild(&Layout::name));

}  // namespace
}  // namespace audiotest
