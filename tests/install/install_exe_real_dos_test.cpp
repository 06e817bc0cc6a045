// INSTALL.EXE, the installer built for DOS, typed as A:\INSTALL at the C:\>
// prompt of the demo PC under the real DOS kernel (DOS_BOOT_FLOPPY): its
// screens on the PC's text screen, the prompt and the screen as they were
// once it quits, and an Express Install that leaves C:'s system files as
// the Linux build leaves them for the same PC and keys. Each key is pressed
// only once the screen shows what it answers, as a person would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boot/real_dos.h"
#include "dos/critical_error.h"
#include "dos/delay.h"
#include "dos/described_pc.h"
#include "dos/machine.h"
#include "dos/pc_description.h"
#include "dos/program_start.h"
#include "install/app/app_startup.h"
#include "install/app/readme_viewer.h"
#include "install/sysfiles/line_composition.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/upgrade_state.h"
#include "tests/support/demo_pc.h"
#include "tests/support/scratch_folder.h"
#include "tv/headless_back_end.h"
#include "tv/keys.h"
#include "tv/screen.h"

namespace {

namespace fs = std::filesystem;

// A key the person presses once the screen shows `shows`.
struct ScreenKey {
  const char* shows;
  uint16_t bios_key;  // as int 16h gives it: scan code high, character low
  uint16_t tv_key;    // the same key as the framework's event
};

const ScreenKey kIntroOk{"This program will install the necessary", 0x1C0D, kbEnter};
const ScreenKey kQuit{"Express Install", 0x2D00, kbAltX};
const std::vector<ScreenKey> kExpressInstall = {
    kIntroOk,
    {"Express Install", 0x1265, 'e'},
    {"Ready to begin file transfer and", 0x1C0D, kbEnter},
    {"Installation Complete !", 0x1C0D, kbEnter},
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path != nullptr && fs::is_regular_file(path) ? path : "";
}

class InstallExeRealDos : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy_image_ = bootFloppy();
    if (floppy_image_.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    if (!fs::is_regular_file(test_support::builtDistributionDisk() / "INSTALL.EXE"))
      GTEST_SKIP() << "the distribution disk has no INSTALL.EXE (the protected-mode runtime is not built)";
  }

  // The demo PC under the real kernel: A:\INSTALL typed at the prompt, then
  // `keys`, each once the screen shows its text. The screen at each key
  // goes into `screens_at_keys`, the last one into `final_screen`.
  boot::RealDosResult runOnDos(const fs::path& at, const std::vector<ScreenKey>& keys) {
    test_support::copyDemoPc(at);
    dos::DescriptionResult d = dos::loadPcDescription((at / "pc.toml").string());
    EXPECT_TRUE(d.ok()) << d.error;
    if (!d.ok()) return {};
    dos::DescribedPc described(*d.description);
    boot::RealDos pc(described.pc().pc(), *d.description, (at / "scratch").string());
    EXPECT_EQ(pc.prepare(floppy_image_), "");
    screen_before_ = "";
    pc.typeLine("A:\\INSTALL");
    size_t next = 0;
    pc.keyboard().setKeySource([&](uint16_t& key, bool) {
      if (next == keys.size()) return false;
      const std::string shown = pc.screen().text();
      if (!contains(shown, keys[next].shows)) return false;
      screens_at_keys.push_back(shown);
      key = keys[next++].bios_key;
      return true;
    });
    const boot::RealDosResult r = pc.run(boot::RealDosLimits{300'000'000'000ull, 120'000});
    final_screen = pc.screen().lines();
    keys_pressed = next;
    EXPECT_EQ(pc.finish(), "");
    return r;
  }

  // The same PC and keys with the Linux build (a headless screen).
  void runOnLinux(const fs::path& at, const std::vector<ScreenKey>& keys) {
    test_support::copyDemoPc(at);
    std::string pc_file = (at / "pc.toml").string();
    char* argv[] = {const_cast<char*>("install"), const_cast<char*>("--pc"), pc_file.data(), nullptr};
    dos::ProgramStart start = dos::startProgram(3, argv);
    ASSERT_TRUE(start.ok()) << start.error;
    resetSystemFileTables();
    resetUpgradeState();
    resetDefaultDeviceName();
    dos::setDelaySleeps(false);
    THeadlessBackEnd screen{80, 25};
    TScreen::setBackEnd(&screen);
    for (const ScreenKey& k : keys) screen.pushKey(k.tv_key);
    StartupIO io;
    io.out = std::tmpfile();
    installerMain(start.argc(), start.argv.data(), io);
    std::fclose(io.out);
    TScreen::shutDown();
    dos::harderr(nullptr);
    dos::setDelaySleeps(true);
    dos::boot(nullptr);
  }

  test_support::ScratchFolder folder_{"install-exe"};
  std::string floppy_image_;
  std::string screen_before_;
  std::vector<std::string> screens_at_keys;
  std::vector<std::string> final_screen;
  size_t keys_pressed = 0;
};

TEST_F(InstallExeRealDos, ShowsItsDesktopAndQuitsBackToThePromptWithTheScreenAsItWas) {
  const boot::RealDosResult r = runOnDos(folder_.path() / "dos", {kIntroOk, kQuit});
  ASSERT_EQ(keys_pressed, 2u) << r.detail << "\n" << (final_screen.empty() ? "" : final_screen[0]);
  const std::string& first = screens_at_keys[0];
  EXPECT_TRUE(contains(first, "F10 Menu  Alt-X Exit  Alt-F3 Close")) << first;
  EXPECT_TRUE(contains(first, " Information ")) << first;
  EXPECT_TRUE(contains(first, "Install  Options")) << first;
  EXPECT_TRUE(contains(screens_at_keys[1], "Express Install")) << screens_at_keys[1];
  ASSERT_TRUE(r.reachedShell()) << r.detail;
  // The installer's screen is gone: the text before it, "Loading..." and
  // the prompt after it.
  std::string all;
  for (const std::string& line : final_screen) all += line + "\n";
  EXPECT_FALSE(contains(all, "Alt-X Exit")) << all;
  EXPECT_TRUE(contains(all, "C:\\>A:\\INSTALL\n\nLoading...\n")) << all;
  EXPECT_TRUE(contains(all, "Loading...\n\nC:\\>") || contains(all, "Loading...\nC:\\>")) << all;
}

TEST_F(InstallExeRealDos, ExpressInstallWritesTheSystemFilesAsTheLinuxBuildDoes) {
  runOnLinux(folder_.path() / "linux", kExpressInstall);
  const fs::path linux_c = folder_.path() / "linux" / "hdd";
  ASSERT_TRUE(contains(test_support::readFile(linux_c / "CONFIG.SYS"), "VEL001.SYS"))
      << test_support::readFile(linux_c / "CONFIG.SYS");

  const boot::RealDosResult r = runOnDos(folder_.path() / "dos", kExpressInstall);
  ASSERT_EQ(keys_pressed, kExpressInstall.size()) << r.detail;
  EXPECT_TRUE(r.reachedShell()) << r.detail;
  const fs::path dos_c = folder_.path() / "dos" / "hdd";
  for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT", "~ONFIG.SY~", "~UTOEXEC.BA~", "CDROM/VEL001.SYS"}) {
    ASSERT_TRUE(fs::is_regular_file(dos_c / name)) << name;
    EXPECT_EQ(test_support::readFile(dos_c / name), test_support::readFile(linux_c / name)) << name;
  }
}

}  // namespace
