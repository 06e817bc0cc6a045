// The distribution disk's installer on a second, independent PC: QEMU's 486
// under the same DOS kernel, the disk's files on B: and a hard disk C: with
// its own CONFIG.SYS and AUTOEXEC.BAT, but no interface card. INSTALL.EXE
// draws its desktop in text memory, an Express Install probes the ports,
// finds no drive and says so, and Alt-X goes back to the DOS prompt.
// Skips without QEMU, mtools, INSTALL.EXE or the boot floppy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/demo_pc.h"
#include "tests/support/qemu_pc.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstallExe = fs::path(CDROM_BINARY_DIR) / "install/INSTALL.EXE";

std::string bootFloppy() {
  const char* f = std::getenv("DOS_BOOT_FLOPPY");
  return f != nullptr && fs::is_regular_file(f) ? f : "";
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(DistributionDiskQemu, InstallDrawsItsDesktopFindsNoCardAndAltXEndsAtThePrompt) {
  if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  const support::Result<void> qemu = test_support::QemuPc::available();
  if (!qemu.ok()) GTEST_SKIP() << qemu.error();
  if (!fs::exists(kInstallExe)) GTEST_SKIP() << "this build makes no INSTALL.EXE";
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(test_support::builtDistributionDisk()))
    files.push_back(e.path().string());

  test_support::QemuPc pc;
  const std::string config = "FILES=20\r\n", autoexec = "@ECHO OFF\r\nPATH C:\\\r\n";
  const support::Result<void> disk = pc.addHardDisk({{"CONFIG.SYS", config}, {"AUTOEXEC.BAT", autoexec}});
  ASSERT_TRUE(disk.ok()) << disk.error();
  const support::Result<void> booted = pc.boot(bootFloppy(), files);
  ASSERT_TRUE(booted.ok()) << booted.error();
  pc.typeLine("B:\\INSTALL");
  std::string s = pc.waitFor("This program will install the necessary", 90);
  ASSERT_TRUE(contains(s, "This program will install the necessary")) << s;
  EXPECT_TRUE(contains(s, " F10 Menu  Alt-X Exit")) << s;
  EXPECT_TRUE(contains(s, "Install  Options")) << s;

  pc.keys({"ret"});  // the intro box closes and the Install menu opens
  s = pc.waitFor("Express Install", 30);
  ASSERT_TRUE(contains(s, "Express Install")) << s;
  pc.keys({"ret"});  // Express Install: the free space, then the ports probed
  s = pc.waitFor("Setup has failed to detect the presence of", 90);
  ASSERT_TRUE(contains(s, "Setup has failed to detect the presence of")) << s;
  EXPECT_TRUE(contains(s, "a CD-ROM drive on your system.")) << s;

  pc.keys({"ret"});  // the box's OK: back at the Install menu
  s = pc.waitFor("Express Install", 30);
  pc.keys({"esc"});
  pc.keys({"alt-x"});
  // The screen as DOS left it: the line that started the installer, then
  // the prompt again.
  s = pc.waitFor("Loading...\n\nA:\\>", 60);
  EXPECT_TRUE(contains(s, "A:\\>B:\\INSTALL\n")) << s;
  EXPECT_TRUE(contains(s, "Loading...\n\nA:\\>")) << s;
  EXPECT_FALSE(contains(s, "Install  Options")) << s;
  pc.stop();
}

}  // namespace
