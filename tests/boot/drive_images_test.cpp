// Drive images made from host folders and what DOS wrote copied back:
// new and changed files land in the folder, the system files put on the
// image and the untouched files do not, and nothing outside the folder moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "boot/drive_images.h"
#include "support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace boot {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class DriveImagesTest : public ::testing::TestWithParam<DriveKind> {
 protected:
  DriveImagesTest() {
    folder = root / "drive";
    scratch = root / "scratch";
    fs::create_directories(scratch);
    writeText(folder / "CONFIG.SYS", "FILES=30\r\n");
    writeText(folder / "sub" / "keep.txt", "kept\r\n");
    writeText(root / "outside.txt", "outside\r\n");
  }

  // What DOS would do: a file written into the image, as the BIOS copy holds it.
  void dosWrites(DriveImage& drive, const std::string& dos_path, const std::string& text) {
    {
      std::ofstream(drive.image_path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(drive.disk.bytes.data()), static_cast<std::streamsize>(drive.disk.bytes.size()));
    }
    const fs::path source = root / "source.tmp";
    writeText(source, text);
    ASSERT_TRUE(support::runProgram({"mcopy", "-o", "-i", mtoolsImage(drive.image_path, drive.kind), source.string(), "::/" + dos_path}).ok());
    std::ifstream in(drive.image_path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    bytes.resize(drive.disk.bytes.size());
    drive.disk.bytes = bytes;
    drive.disk.written = true;
  }

  test_support::ScratchFolder folder_{"drive-images"};
  const fs::path root = folder_.path();
  fs::path folder, scratch;
};

TEST_P(DriveImagesTest, ImageHoldsTheFolderAndTheRightGeometry) {
  ImageResult made = makeDriveImage(GetParam(), folder.string(), scratch.string(), "TEST");
  ASSERT_TRUE(made.drive) << made.error;
  const DriveImage& drive = *made.drive;
  EXPECT_EQ(drive.disk.bytes.size(), drive.disk.geometry.totalSectors() * 512);
  const support::ProgramRun listing = support::runProgram({"mdir", "-b", "-/", "-i", mtoolsImage(drive.image_path, drive.kind), "::/"});
  ASSERT_TRUE(listing.ok()) << listing.said();
  EXPECT_NE(listing.out.find("CONFIG.SYS"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("keep.txt"), std::string::npos) << listing.out;
  const support::ProgramRun check = support::runProgram({"fsck.fat", "-n", drive.image_path});
  if (GetParam() == DriveKind::floppy) EXPECT_TRUE(check.ok()) << check.said();
}

TEST_P(DriveImagesTest, WhatDosWroteLandsInTheFolderAndNothingElseMoves) {
  ImageResult made = makeDriveImage(GetParam(), folder.string(), scratch.string(), "TEST");
  ASSERT_TRUE(made.drive) << made.error;
  DriveImage& drive = *made.drive;
  const fs::path system_file = root / "SYSTEM.BIN";
  writeText(system_file, "system");
  ASSERT_EQ(addSystemFile(drive, "\\KERNEL.SYS", system_file.string()), "");
  ASSERT_EQ(addSystemFile(drive, "\\DOS\\COMMAND.COM", system_file.string()), "");
  const auto kept_time = fs::last_write_time(folder / "sub" / "keep.txt");
  dosWrites(drive, "NEW.TXT", "x\r\n");
  dosWrites(drive, "CONFIG.SYS", "FILES=40\r\n");

  std::set<std::string> changed;
  ASSERT_EQ(copyBack(drive, scratch.string(), &changed), "");
  EXPECT_EQ(readText(folder / "NEW.TXT"), "x\r\n");
  EXPECT_EQ(readText(folder / "CONFIG.SYS"), "FILES=40\r\n");
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_FALSE(fs::exists(folder / "KERNEL.SYS"));
  EXPECT_FALSE(fs::exists(folder / "DOS"));
  EXPECT_EQ(fs::last_write_time(folder / "sub" / "keep.txt"), kept_time);
  EXPECT_EQ(readText(root / "outside.txt"), "outside\r\n");
}

TEST_P(DriveImagesTest, UntouchedDriveCopiesNothingBack) {
  ImageResult made = makeDriveImage(GetParam(), folder.string(), scratch.string(), "TEST");
  ASSERT_TRUE(made.drive) << made.error;
  std::set<std::string> changed;
  ASSERT_EQ(copyBack(*made.drive, scratch.string(), &changed), "");
  EXPECT_TRUE(changed.empty());
}

TEST_P(DriveImagesTest, FolderThatIsMissingIsAClearError) {
  ImageResult made = makeDriveImage(GetParam(), (root / "nowhere").string(), scratch.string(), "TEST");
  EXPECT_FALSE(made.drive);
  EXPECT_NE(made.error.find("nowhere"), std::string::npos) << made.error;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriveImagesTest, ::testing::Values(DriveKind::floppy, DriveKind::hardDisk),
                         [](const auto& info) { return info.param == DriveKind::floppy ? "Floppy" : "HardDisk"; });

}  // namespace
}  // namespace boot
