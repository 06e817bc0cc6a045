// A disc from an ISO 9660 image file: one data track from 00:02:00, user
// data straight from the file, raw sectors built around it.
#include <gtest/gtest.h>

#include <vector>

#include "image_files.h"
#include "tests/support/iso9660_builder.h"
#include "sim/disc/cd_sector.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/iso_image.h"
#include "tests/support/scratch_folder.h"

namespace {

using imagetest::patterned;
using test_support::ScratchFolder;

TEST(IsoImage, OneDataTrackFromTwoSecondsWithLeadOutAfterTheLastSector) {
  ScratchFolder folder;
  auto result = sim::openDiscImage(folder.write("disc.iso", patterned(5 * 2048, 1)));
  ASSERT_TRUE(result.ok()) << result.error();
  const sim::Disc& disc = *result->disc;
  ASSERT_EQ(disc.tracks().size(), 1u);
  EXPECT_EQ(disc.tracks()[0].number, 1);
  EXPECT_EQ(disc.tracks()[0].controlAdr, 0x41);
  EXPECT_EQ(disc.tracks()[0].index1Frame, 150u);
  EXPECT_EQ(disc.leadOutFrame(), 155u);
  EXPECT_EQ(disc.trackAt(154), &disc.tracks()[0]);
  EXPECT_EQ(disc.trackAt(155), nullptr);
}

TEST(IsoImage, CookedAndRawSectorsCarryTheFileBytes) {
  ScratchFolder folder;
  auto bytes = patterned(4 * 2048, 3);
  auto result = sim::IsoImage::open(folder.write("disc.iso", bytes));
  ASSERT_TRUE(result.ok()) << result.error();
  for (uint32_t sector = 0; sector < 4; ++sector) {
    std::vector<uint8_t> user(2048), raw(2352);
    EXPECT_EQ(result->disc->readUserData(150 + sector, user.data()), sim::SectorKind::mode1);
    EXPECT_EQ(result->disc->readSector(150 + sector, raw.data()), sim::SectorKind::mode1);
    std::vector<uint8_t> expected(bytes.begin() + sector * 2048, bytes.begin() + (sector + 1) * 2048);
    EXPECT_EQ(user, expected) << "sector " << sector;
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 16, raw.begin() + 2064), expected) << "sector " << sector;
    EXPECT_EQ(raw[12], 0x00);
    EXPECT_EQ(raw[13], 0x02);
    EXPECT_EQ(raw[14], sim::toBcd(sector));
    EXPECT_EQ(raw[15], 0x01);
    EXPECT_TRUE(sim::mode1EdcMatches(raw.data())) << "sector " << sector;
  }
}

TEST(IsoImage, PartialLastSectorReadsAsZeroPadded) {
  ScratchFolder folder;
  auto bytes = patterned(2048 + 100, 5);
  auto result = sim::IsoImage::open(folder.write("short.iso", bytes));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->disc->leadOutFrame(), 152u);
  std::vector<uint8_t> user(2048);
  (void)result->disc->readUserData(151, user.data());
  EXPECT_EQ(std::vector<uint8_t>(user.begin(), user.begin() + 100), std::vector<uint8_t>(bytes.begin() + 2048, bytes.end()));
  EXPECT_EQ(std::vector<uint8_t>(user.begin() + 100, user.end()), std::vector<uint8_t>(1948, 0));
  EXPECT_EQ(result->disc->readUserData(152, user.data()), sim::SectorKind::leadOut);
}

// An image that holds fewer sectors than its volume descriptor gives opens
// (what it holds can be read) with a notice that says so; a whole one has
// none.
TEST(IsoImage, AnImageCutShortOpensWithANotice) {
  ScratchFolder folder;
  std::vector<uint8_t> image = isotest::buildIsoImage({{"DATA.BIN", patterned(100 * 2048, 4), {}}});
  const uint32_t claimed = static_cast<uint32_t>(image.size() / 2048);
  auto whole = sim::openDiscImage(folder.write("whole.iso", image));
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole->notice, "");
  image.resize(40 * 2048);
  const std::string path = folder.write("short.iso", image);
  auto cut = sim::openDiscImage(path);
  ASSERT_TRUE(cut.ok()) << cut.error();
  EXPECT_EQ(cut->notice, path + " is cut short: its volume descriptor gives " + std::to_string(claimed) +
                            " sectors and the file holds 40, so reads from sector 40 on fail");
}

TEST(IsoImage, UnreadableImagesAreRefusedWithTheReason) {
  ScratchFolder folder;
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {folder.file("missing.iso"), "cannot open"},
      {folder.write("empty.iso", {}), "is empty"},
      {folder.str(), "not a regular file"},
  };
  for (const Case& c : cases) {
    auto result = sim::IsoImage::open(c.path);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << c.path << ": " << result.error();
  }
  auto other = sim::openDiscImage(folder.write("disc.img", patterned(2048, 0)));
  EXPECT_FALSE(other.ok());
  EXPECT_NE(other.error().find("not a disc image"), std::string::npos) << other.error();
}

}  // namespace
