// The distribution disk as the build makes it: build/dist/floppy/ holds the
// installer's files, INSTALL.DAT lists them in their roles, the text files
// are DOS text, and VELMORA.IMG is a clean 1.44 MB floppy of the same files
// that the same files always give byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "disk_info/install_dat_parser.h"
#include "tests/support/case_names.h"
#include "tests/support/demo_pc.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::readFile;
using test_support::runProgram;

// Checks the built floppy folder and the image made from it against one list of names. That list
// comes from diskOrder, which reads the disk's own INSTALL.DAT through installDat, so the first
// test pins the contents of INSTALL.DAT to fixed names and the others build on it. The folder is
// compared without regard to order, the image with it. The DiskImage tests read the image with
// mtools and fsck.fat, and the last one runs the disk script again and compares whole images.
const fs::path kBuild = CDROM_BINARY_DIR;
// Built from kBuild, so it must stay below it: constants in one source file are initialised in the
// order they are written.
const fs::path kImage = kBuild / "dist/VELMORA.IMG";

fs::path disk(const std::string& name) { return test_support::builtDistributionDisk() / name; }

// The installer as a DOS program, when the build makes it.
bool haveInstallExe() { return fs::exists(kBuild / "install/INSTALL.EXE"); }

// INSTALL.DAT read as the installer reads it: text mode drops the CRs.
InstallDatParse installDat() {
  std::string text = readFile(disk("INSTALL.DAT"));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return parseInstallDat(text, "A:\\");
}

// The disk's files in the order the image holds them.
std::vector<std::string> diskOrder() {
  std::vector<std::string> names;
  // A build without INSTALL.EXE still has a valid disk, so the name is expected only when the
  // program exists.
  if (haveInstallExe()) names.push_back("INSTALL.EXE");
  names.push_back("INSTALL.DAT");
  // The range is a member of the object installDat returns, which keeps that object alive for the
  // whole loop. An accessor returning a reference would not.
  for (const std::string& f : installDat().contents.files) names.push_back(f);
  return names;
}

// Takes a copy, so the caller's order stays. It is needed because directory_iterator promises no
// order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(DistributionDisk, InstallDatListsDriverExtensionAndReadme) {
  const InstallDatParse dat = installDat();
  ASSERT_TRUE(dat.ok()) << dat.error;
  EXPECT_EQ(dat.contents.files,
            (std::vector<std::string>{"VEL001.SYS", test_support::distributionExtensionName(), "README.TXT"}));
  EXPECT_EQ(dat.contents.destPath, "C:\\CDROM");
  uintmax_t listed = 0;
  for (const std::string& f : dat.contents.files) listed += fs::file_size(disk(f));
  // Stops here when the value is absent, since the next line dereferences the optional.
  ASSERT_TRUE(dat.contents.minSize.has_value());
  EXPECT_GE(*dat.contents.minSize, listed) << "TargetMinSize covers the files copied";
}

TEST(DistributionDisk, HoldsExactlyTheBuiltFiles) {
  std::vector<std::string> held;
  for (const fs::directory_entry& e : fs::directory_iterator(test_support::builtDistributionDisk()))
    held.push_back(e.path().filename().string());
  // Comparing sorted lists catches an extra file as well as a lacking one.
  EXPECT_EQ(sorted(held), sorted(diskOrder()));
  EXPECT_EQ(readFile(disk("VEL001.SYS")), readFile(kBuild / "driver/VEL001.SYS"));
  EXPECT_EQ(readFile(disk(test_support::distributionExtensionName())), readFile(CDROM_DIST_EXTENSION_FILE));
  if (haveInstallExe()) {
    EXPECT_EQ(readFile(disk("INSTALL.EXE")), readFile(kBuild / "install/INSTALL.EXE"));
  }
}

class DosTextFile : public ::testing::TestWithParam<std::string> {};

TEST_P(DosTextFile, EndsEveryLineWithCrLf) {
  const std::string text = readFile(disk(GetParam()));
  // With fewer than two bytes, size() - 2 below would wrap round and substr would throw.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  for (size_t i = 0; i < text.size(); ++i) {
    // The index is tested before the neighbour is read, so neither end of the text is overrun. In
    // "a\nb" byte 1 is a bare LF; in "\r\r\n" byte 0 is a bare CR.
    const bool bareLf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    const bool bareCr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    ASSERT_FALSE(bareLf || bareCr) << "a line end that is not CR LF at byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DosTextFile, ::testing::Values("INSTALL.DAT", "README.TXT"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the dot in INSTALL.DAT can't go in as it is.
                           return test_support::caseName(info.param);
                         });

TEST(DistributionDisk, TheReadmeNamesWhatTheDiskHolds) {
  const std::string readme = readFile(disk("README.TXT"));
  // INSTALL.EXE is looked for here even when this build makes none. The two spaces on both sides
  // demand an entry set apart in columns, not a mention within a sentence.
  for (const std::string& name : {std::string("INSTALL.EXE"), std::string("README.TXT")})
    EXPECT_NE(readme.find("  " + name + "  "), std::string::npos) << name;
  for (const std::string& name : installDat().contents.files)
    EXPECT_NE(readme.find("  " + name + "  "), std::string::npos) << name;
  EXPECT_NE(readme.find("C:\\CDROM\\" + test_support::distributionExtensionName() + " /D:"), std::string::npos)
      << "the AUTOEXEC.BAT line the installer writes";
}

class DiskImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lacking tools skip the test, but a lacking image fails it.
    if (!test_support::haveProgram("mformat") || !test_support::haveProgram("fsck.fat"))
      GTEST_SKIP() << "mtools or dosfstools is not installed";
    ASSERT_TRUE(fs::exists(kImage)) << kImage << " is not built (target dist)";
  }
  // An mtools command on the image: `mdir -b` of "::", `mtype` of "::NAME".
  static std::string mtools(const std::string& command, const std::string& what = "") {
    const test_support::ProgramRun r = runProgram(command + " -i " + quoted(kImage.string()) + " ::" + what);
    // EXPECT, because ASSERT returns without a value and can't be used in a function that returns
    // a string.
    EXPECT_EQ(r.exitStatus, 0) << command << " ::" << what << ": " << r.err;
    return r.out;
  }
};

TEST_F(DiskImage, IsACleanFloppyOfTheFilesInTheirOrder) {
  // 80 tracks x 2 sides x 18 sectors x 512 bytes.
  EXPECT_EQ(fs::file_size(kImage), 1474560u);
  const test_support::ProgramRun check = runProgram("fsck.fat -n " + quoted(kImage.string()));
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  // The words are searched too, so a reported difference fails the test even if the exit status is
  // 0.
  EXPECT_EQ(check.out.find("differ"), std::string::npos) << check.out;
  EXPECT_NE(mtools("mlabel -s").find(std::string("Volume label is ") + CDROM_DIST_VOLUME_LABEL), std::string::npos);

  std::string expected;
  for (const std::string& name : diskOrder()) expected += "::/" + name + "\n";
  // Neither side is sorted, so this also checks the order of the directory entries.
  EXPECT_EQ(mtools("mdir -b"), expected);
  for (const std::string& name : diskOrder()) EXPECT_EQ(mtools("mtype", name), readFile(disk(name))) << name;
}

TEST_F(DiskImage, EveryFileCarriesTheReleaseDate) {
  // "1995-11-20 12:00:00" as mdir writes it.
  const std::string release = CDROM_DIST_RELEASE_DATE;
  // Characters 0 to 9 are the day and 11 to 15 the hour and minute; the seconds are dropped and
  // two spaces join the parts.
  const std::string shown = release.substr(0, 10) + "  " + release.substr(11, 5);
  const std::string listing = mtools("mdir");
  for (const std::string& name : diskOrder()) {
    const std::string base = name.substr(0, name.find('.'));
    // mdir prints the extension in a column of its own, so the search uses the base name, held
    // between a line start and a space.
    const size_t line = listing.find("\n" + base + " ");
    ASSERT_NE(line, std::string::npos) << name << "\n" << listing;
    const std::string text = listing.substr(line + 1, listing.find('\n', line + 1) - line - 1);
    EXPECT_NE(text.find(shown), std::string::npos) << text;
  }
}

TEST_F(DiskImage, TheSameFilesGiveTheSameBytes) {
  test_support::ScratchFolder scratch("dist-image");
  std::string files;
  for (const std::string& name : diskOrder()) files += " " + quoted(disk(name).string());
  // FAT stores local time without a zone, so a script that let the host's zone through would give
  // different bytes in these two.
  for (const char* zone : {"UTC", "Pacific/Auckland"}) {
    // The short tag keeps the slash of Pacific/Auckland out of the file name, where it would mean
    // a folder.
    const fs::path image = scratch.path() / (std::string("again-") + (zone[0] == 'U' ? "utc" : "nz") + ".img");
    const test_support::ProgramRun made =
        runProgram(std::string("TZ=") + zone + " bash " + quoted(CDROM_SOURCE_DIR "/dist/make_disk.sh") + " " +
                   quoted((scratch.path() / "floppy").string()) + " " + quoted(image.string()) + " " +
                   CDROM_DIST_VOLUME_LABEL + " " + CDROM_DIST_VOLUME_SERIAL + " " + quoted(CDROM_DIST_RELEASE_DATE) +
                   files);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_TRUE(readFile(image) == readFile(kImage)) << "made in " << zone << " differs from " << kImage;
  }
}

}  // namespace
