// The two deliverables meeting: the installer runs Express Install through
// its own flow (headless, key by key) on a scratch copy of the demo PC with
// the built distribution disk in A:, and that PC is then started as DOS
// starts it, with a disc genisoimage made. What the installer wrote is what
// DOS reads, and the driver it loads is the built file the installer copied.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "boot_pc.h"
#include "dir_listing.h"
#include "dos/critical_error.h"
#include "dos/delay.h"
#include "dos/described_pc.h"
#include "install/app/app_startup.h"
#include "tests/support/demo_pc.h"
#include "tests/support/genisoimage.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tools/dos_boot/real_dos_run.h"
#include "tv/headless_back_end.h"
#include "tv/keys.h"
#include "tv/screen.h"

namespace {

namespace fs = std::filesystem;

class InstalledPc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!boottest::haveProgram("genisoimage") || !boottest::haveProgram("isoinfo"))
      GTEST_SKIP() << "genisoimage is not installed";
    test_support::copyDemoPc(root_.path());
  }

  // A:\INSTALL.EXE on the demo PC: Express Install, confirmed, and the final
  // box answered, as a person does it.
  void expressInstall() {
    support::Result<dos::PcDescription> d = dos::loadPcDescription(pcFile());
    ASSERT_TRUE(d.ok()) << d.error();
    auto machine = std::make_unique<dos::DescribedPc>(std::move(*d));
    dos::boot(&machine->dos());
    THeadlessBackEnd screen;
    TScreen::setBackEnd(&screen);
    dos::setDelaySleeps(false);
    screen.pushKey(kbEnter);  // the intro box
    screen.pushKey('e');      // Express Install
    screen.pushKey(kbEnter);  // "Ready to begin file transfer and program installation now?"
    screen.pushCall([&] { installerSaid_ = screen.text(); });
    screen.pushKey(kbEnter);  // the final box
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    char program[] = "A:\\INSTALL.EXE";
    char* argv[] = {program, nullptr};
    StartupIO io;
    io.out = out;
    EXPECT_EQ(installerMain(1, argv, io), 0);
    fclose(out);
    free(text);
    TScreen::shutDown();
    dos::setDelaySleeps(true);
    dos::harderr(nullptr);
    dos::boot(nullptr);
  }

  std::string pcFile() const { return (root_.path() / "pc.toml").string(); }
  std::string hdd(const std::string& name) const { return test_support::readFile(root_.path() / "hdd" / name); }

  test_support::ScratchFolder root_{"installed-pc"};
  std::string installerSaid_;
};

TEST_F(InstalledPc, ExpressInstallThenStartUpWithADisc) {
  expressInstall();
  ASSERT_NE(installerSaid_.find("Installation Complete !"), std::string::npos) << installerSaid_;
  const std::string config = hdd("CONFIG.SYS");
  ASSERT_EQ(config.substr(config.rfind("\r\n") + 2), boottest::kDriverLine) << config;
  ASSERT_EQ(hdd("CDROM/VEL001.SYS"), test_support::readFile(hostplatform::builtDriverFilePath(CDROM_BINARY_DIR)));
  const std::string extension = test_support::distributionExtensionName();
  ASSERT_EQ(hdd("CDROM/" + extension), test_support::readFile(CDROM_DIST_EXTENSION_FILE));

  for (const char* f : {"README.TXT", "SETUP/INSTALL.TXT", "SETUP/DRIVERS/VEL001.SYS"})
    test_support::writeFile(root_.path() / "tree" / f, std::string("on the disc: ") + f + "\r\n");
  const std::string image = (root_.path() / "disc.iso").string();
  const test_support::ProgramRun made = test_support::genisoimage((root_.path() / "tree").string(), "INSTALLED", image);
  ASSERT_EQ(made.exitStatus, 0) << made.err;

  dosboot::StartUp startUp;
  std::ostringstream screen, errors;
  dosboot::StartOptions options;
  options.pcFile = pcFile();
  options.discPath = image;
  const dosboot::StartResult result = startUp.run(options, screen, errors);
  const std::string shown = screen.str();
  EXPECT_EQ(result, dosboot::StartResult::ready) << shown << errors.str();

  // VEL001.SYS's report, with the installed line's device name and port.
  EXPECT_NE(shown.find("Velmora CD-ROM Device Driver"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  Device Name        : KORVEX\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  I/O Port           : 0300\r\n"), std::string::npos) << shown;
  // The drive letter from AUTOEXEC.BAT's line, which starts INSTALL.DAT's
  // entry 1: dos-boot gives the letter under that program's name.
  EXPECT_NE(shown.find(extension + " - CD-ROM Extensions\n        Drive D: = Driver KORVEX unit 0\n"), std::string::npos)
      << shown;
  // The disc's root, as isoinfo lists it.
  const size_t dir = shown.find("C:\\>dir D:\\\n");
  ASSERT_NE(dir, std::string::npos) << shown;
  EXPECT_NE(shown.find(" Volume in drive D is INSTALLED\n", dir), std::string::npos) << shown;
  const dirlisting::Listing expected = dirlisting::isoinfoRoot(image);
  EXPECT_EQ(expected, (dirlisting::Listing{{"README.TXT", 25}, {"SETUP", -1}})) << "isoinfo's view of the image";
  EXPECT_EQ(dirlisting::dirEntries(shown.substr(dir)), expected) << shown;
}

// The same installed PC under a real DOS kernel and shell: the kernel loads
// the driver from the installed CONFIG.SYS line, the installed AUTOEXEC.BAT
// line starts the disk's extension program, which gives the drive its
// letter, and the disc's root is listed through it as isoinfo lists it.
TEST_F(InstalledPc, ExpressInstallThenRealDosGivesTheDiscItsLetter) {
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  if (floppy == nullptr || !fs::is_regular_file(floppy)) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  expressInstall();
  ASSERT_NE(installerSaid_.find("Installation Complete !"), std::string::npos) << installerSaid_;
  for (const char* f : {"README.TXT", "SETUP/INSTALL.TXT"})
    test_support::writeFile(root_.path() / "tree" / f, std::string("on the disc: ") + f + "\r\n");
  const std::string image = (root_.path() / "disc.iso").string();
  const test_support::ProgramRun made = test_support::genisoimage((root_.path() / "tree").string(), "INSTALLED", image);
  ASSERT_EQ(made.exitStatus, 0) << made.err;

  dosboot::RealDosOptions options;
  options.pcFile = pcFile();
  options.discPath = image;
  options.bootFloppy = floppy;
  options.transcript = true;
  options.lines = {"DIR D:\\"};
  std::ostringstream screen, errors;
  EXPECT_EQ(dosboot::runRealDos(options, screen, errors), 0) << errors.str();
  const std::string shown = screen.str();
  EXPECT_NE(shown.find("  Device Name        : KORVEX\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  I/O Port           : 0300\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Drive D: = Driver KORVEX unit 0"), std::string::npos) << shown;
  const size_t dir = shown.find("C:\\>DIR D:\\");
  ASSERT_NE(dir, std::string::npos) << shown;
  EXPECT_NE(shown.find("Volume in drive D is INSTALLED", dir), std::string::npos) << shown;
  // Each entry isoinfo lists, as a line of the real DIR: NAME EXT and its size or <DIR>.
  const dirlisting::Listing expected = dirlisting::isoinfoRoot(image);
  EXPECT_EQ(expected, (dirlisting::Listing{{"README.TXT", 25}, {"SETUP", -1}})) << "isoinfo's view of the image";
  for (const auto& [name, size] : expected) {
    const size_t dot = name.find('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    base.resize(8, ' ');
    ext.resize(3, ' ');
    const size_t line = shown.find("\n" + base + " " + ext, dir);
    ASSERT_NE(line, std::string::npos) << name << "\n" << shown.substr(dir);
    const std::string text = shown.substr(line + 1, shown.find('\n', line + 1) - line - 1);
    EXPECT_NE(text.find(size < 0 ? std::string(" <DIR> ") : " " + std::to_string(size) + " "), std::string::npos)
        << text;
  }
}

}  // namespace
