// INSTALL.EXE, the installer built for DOS, typed as A:\INSTALL at the C:\>
// prompt of the demo PC under the real DOS kernel (DOS_BOOT_FLOPPY), held
// against the Linux build on the same PC with the same keys: every screen
// at every key, cell by cell with its attribute, and C:'s files afterwards,
// byte for byte. Each key is pressed only once the screen shows what it
// answers, as a person would; the Linux build gets the same keys on a
// headless screen. And after Alt-X the prompt and the screen are back.
// Faults are set on both PCs alike: the floppy's door opened during the
// copy, C: with less free space than the install needs, C:\CONFIG.SYS's
// sectors unreadable; each ends in its box with C: as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "install/state/globals.h"
#include "install/state/settings.h"
#include "install/sysfiles/line_composition.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/upgrade_state.h"
#include "sim/bios/int13_records.h"
#include "sim/bios/keyboard.h"
#include "sim/pc/memory.h"
#include "tests/support/demo_pc.h"
#include "tests/support/scratch_folder.h"
#include "tv/headless_back_end.h"
#include "tv/keys.h"
#include "tv/screen.h"

namespace {

namespace fs = std::filesystem;

// A key the person presses once the screen shows `shows`: as int 16h gives
// it (scan code high, character low) and as the framework's event.
struct ScreenKey {
  const char* shows;
  uint16_t bios_key;
  uint16_t tv_key;
  // Done to the PC first: the floppy drive made ready or not.
  void (*before_dos)(boot::RealDos&) = nullptr;
  void (*before_linux)() = nullptr;
};

// The floppy's door opened, and closed again, on either PC.
void openFloppyDoor(boot::RealDos& pc) { pc.disks().setFloppyNotReady(true); }
void closeFloppyDoor(boot::RealDos& pc) { pc.disks().setFloppyNotReady(false); }
void openFloppyDoorOnLinux() { dos::machine().faults(0).not_ready = true; }
void closeFloppyDoorOnLinux() { dos::machine().faults(0).not_ready = false; }

// C:\CONFIG.SYS's sectors damaged once the kernel's start-up has read it:
// DOS tries again, then gives its critical error, a data error (code 4).
// On Linux the same error strikes the read after AUTOEXEC.BAT's two (its
// bytes, and the end of the file).
void damageConfigSys(boot::RealDos& pc) {
  const support::Result<void> damaged = pc.damageFile("C:\\CONFIG.SYS", sim::int13::kBadCrc);
  EXPECT_TRUE(damaged.ok()) << damaged.error();
}
void configSysUnreadableOnLinux() {
  dos::DriveFaults& c = dos::machine().faults(2);
  c.reads_before_failure = 2;
  c.failing_reads = 1;
  c.critical_error = 4;
}

ScreenKey typed(const char* shows, char c) { return {shows, sim::Keyboard::keyFor(c), static_cast<uint8_t>(c)}; }
std::vector<ScreenKey> typedText(const char* shows, const std::string& text) {
  std::vector<ScreenKey> keys;
  for (char c : text) keys.push_back(typed(shows, c));
  return keys;
}

const char* const kIntro = "This program will install the necessary";
const char* const kInstallMenu = "Express Install";
const ScreenKey kIntroOk{kIntro, 0x1C0D, kbEnter};
const ScreenKey kQuit{kInstallMenu, 0x2D00, kbAltX};

struct Flow {
  const char* name;
  std::string config_sys;  // C:\CONFIG.SYS before, when not the demo PC's
  std::vector<ScreenKey> keys;
  bool c_as_it_was = false;  // a fault's flow: C:'s files afterwards as before
  uint64_t c_free_bytes = 0;  // C:'s free space in pc.toml, when not the demo PC's
  // Done to each PC before the program starts: at the prompt under DOS, as
  // the program starts on Linux.
  void (*before_start_dos)(boot::RealDos&) = nullptr;
  void (*before_start_linux)() = nullptr;
};
void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.name; }

std::vector<ScreenKey> joined(std::initializer_list<std::vector<ScreenKey>> parts) {
  std::vector<ScreenKey> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const char* const kDemoConfig = "FILES=30\r\nBUFFERS=20\r\nSTACKS=9,256\r\nLASTDRIVE=E\r\n";
const char* const kCustom = "Base I/O Addr";

const std::vector<Flow> kFlows = {
    {"ExpressInstall", "",
     {kIntroOk, typed(kInstallMenu, 'e'), {"Ready to begin file transfer and", 0x1C0D, kbEnter},
      {"Installation Complete !", 0x1C0D, kbEnter}}},
    // Every field of the dialog changed: the port typed over the selected
    // one, the letter, the name, Single speed, verbose Off.
    {"CustomInstallEachField", "",
     joined({{kIntroOk, typed(kInstallMenu, 'c')},
             typedText(kCustom, "0340"),
             {{kCustom, 0x0F09, kbTab}},
             typedText(kCustom, "E"),
             {{kCustom, 0x0F09, kbTab}},
             typedText(kCustom, "MYCD"),
             {{kCustom, 0x0F09, kbTab}, {kCustom, 0x4800, kbUp}, {kCustom, 0x0F09, kbTab}, {kCustom, 0x5000, kbDown},
              {kCustom, 0x1C0D, kbEnter},
              {"Ready to begin file transfer and", 0x1C0D, kbEnter},
              {"Installation Complete !", 0x1C0D, kbEnter}}})},
    {"UpgradeNoThenYes",
     std::string(kDemoConfig) + "DEVICE=C:\\CDROM\\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V\r\n" +
         "DEVICE=C:\\OLD\\VEL000.SYS /D:KORVEX2 /P:0300\r\n",
     {kIntroOk, typed(kInstallMenu, 'u'), {"Ready to perform upgrade now?", 0x1C0D, kbEnter},
      typed("C:\\CDROM\\VEL000.SYS", 'n'), {"C:\\OLD\\VEL000.SYS", 0x1C0D, kbEnter},
      {"Upgrade Completed !", 0x1C0D, kbEnter}, {"Ready to begin file transfer and", 0x1C0D, kbEnter},
      {"Upgrade and File Transfer Complete !", 0x1C0D, kbEnter}}},
    {"ReadmeViewer", "",
     {kIntroOk, {kInstallMenu, 0x011B, kbEsc}, {"Install", 0x011B, kbEsc}, {"Install", 0x1800, kbAltO},
      typed("View Readme File", 'r'), {"Read Me", 0x5100, kbPgDn}, {"Read Me", 0x5100, kbPgDn},
      {"Read Me", 0x4D00, kbRight}, {"Read Me", 0x4D00, kbRight}, {"Read Me", 0x6A00, kbAltF3},
      {"Install", 0x2D00, kbAltX}}},
    // The system menu through F10 (the BIOS gives Alt-Space as a space).
    {"AboutBox", "",
     {kIntroOk, {kInstallMenu, 0x011B, kbEsc}, {"Install", 0x011B, kbEsc}, {"Install", 0x4400, kbF10},
      {"Install", 0x1C0D, kbEnter}, {"About...", 0x1C0D, kbEnter}, {"All rights reserved.", 0x1C0D, kbEnter},
      {"Install", 0x2D00, kbAltX}}},
    // The floppy's door opened as the copy starts: DOS's critical error
    // reaches the installer's handler, whose box names the drive; with the
    // door closed again and the box confirmed, the failed open ends the
    // install with C: as it was.
    {"FloppyNotReadyAsTheCopyStarts", "",
     {kIntroOk, typed(kInstallMenu, 'e'),
      {"Ready to begin file transfer and", 0x1C0D, kbEnter, openFloppyDoor, openFloppyDoorOnLinux},
      {"Drive not ready on drive A:", 0x1C0D, kbEnter, closeFloppyDoor, closeFloppyDoorOnLinux},
      {"Installation Error !", 0x1C0D, kbEnter}},
     true},
    // Less free space on C: than INSTALL.DAT's minimum: the box says so,
    // before anything is changed.
    {"CFull",
     "",
     {kIntroOk, typed(kInstallMenu, 'e'), {"Insufficient free disk space", 0x1C0D, kbEnter}, kQuit},
     true,
     200000},
    // C:\CONFIG.SYS could not be read at the start: Express Install,
    // asked to begin, refuses to change it, and says why.
    {"ConfigSysUnreadable",
     "",
     {kIntroOk, typed(kInstallMenu, 'e'), {"Ready to begin file transfer and", 0x1C0D, kbEnter},
      {"System File Unreadable", 0x1C0D, kbEnter}, kQuit},
     true,
     0,
     damageConfigSys,
     configSysUnreadableOnLinux},
    {"QuitFromTheInstallMenu", "", {kIntroOk, kQuit}},
};

constexpr uint64_t kIdleWaitNs = 100'000'000;
constexpr int kIdleWaits = 100;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path != nullptr && fs::is_regular_file(path) ? path : "";
}

// 80 x 25 cells, character and attribute, a blank for a character 0 as the
// text screen shows it.
using Cells = std::vector<uint16_t>;

std::string cellsText(const Cells& cells) {
  std::string s;
  for (size_t i = 0; i < cells.size(); ++i) {
    s += static_cast<char>(cells[i] & 0xFF);
    if (i % 80 == 79) s += '\n';
  }
  return s;
}

// Where two screens differ first, for a failing test.
std::string firstDifference(const Cells& want, const Cells& got) {
  for (size_t i = 0; i < want.size() && i < got.size(); ++i)
    if (want[i] != got[i]) {
      char at[96];
      std::snprintf(at, sizeof at, "row %zu column %zu: Linux %04X, DOS %04X\n", i / 80, i % 80, want[i], got[i]);
      return at + std::string("Linux:\n") + cellsText(want) + "DOS:\n" + cellsText(got);
    }
  return "";
}

// Every file below `root`, by its path from there.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = test_support::readFile(e.path());
  return files;
}

class InstallExeRealDos : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy_image_ = bootFloppy();
    if (floppy_image_.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    if (!fs::is_regular_file(test_support::builtDistributionDisk() / "INSTALL.EXE"))
      GTEST_SKIP() << "the distribution disk has no INSTALL.EXE (the protected-mode runtime is not built)";
  }

  fs::path demoPc(const char* name, const std::string& config_sys, uint64_t c_free_bytes = 0) {
    const fs::path at = folder_.path() / name;
    test_support::copyDemoPc(at);
    if (!config_sys.empty()) test_support::writeFile(at / "hdd" / "CONFIG.SYS", config_sys);
    if (c_free_bytes != 0) {
      std::string toml = test_support::readFile(at / "pc.toml");
      const std::string demo_c = "folder = \"hdd\"\nfree_bytes = 41943040\n";
      EXPECT_NE(toml.find(demo_c), std::string::npos) << toml;
      toml.replace(toml.find(demo_c), demo_c.size(), "folder = \"hdd\"\nfree_bytes = " + std::to_string(c_free_bytes) + "\n");
      test_support::writeFile(at / "pc.toml", toml);
    }
    return at;
  }

  // The PC at `at` under the real kernel: A:\INSTALL typed at the prompt,
  // then `keys`. The screen at each key goes into `dos_screens`.
  boot::RealDosResult runOnDos(const fs::path& at, const std::vector<ScreenKey>& keys,
                               void (*before_start)(boot::RealDos&) = nullptr) {
    support::Result<dos::PcDescription> d = dos::loadPcDescription((at / "pc.toml").string());
    EXPECT_TRUE(d.ok()) << d.error();
    if (!d.ok()) return {};
    dos::DescribedPc described(*d);
    const sim::Memory& memory = described.pc().pc().memory();
    boot::RealDos pc(described.pc().pc(), *d);
    const support::Result<void> prepared = pc.prepare(floppy_image_);
    EXPECT_TRUE(prepared.ok()) << prepared.error();
    if (before_start != nullptr) pc.keyboard().typeStep(sim::KeyStep{"", [&pc, before_start] { before_start(pc); }, 0, {}});
    EXPECT_EQ(pc.typeLine("A:\\INSTALL").error(), "");
    size_t next = 0;
    int idle_waits = 0;
    pc.keyboard().setKeySource([&](uint16_t& key, bool wait) {
      last_screen = pc.screen().text();
      if (next < keys.size() && !contains(last_screen, keys[next].shows)) {
        // The program waits, but not yet where the next key goes (a box
        // it shows while it works, with a pause): a little of the PC's
        // time passes, the program running on, and the screen is looked
        // at again; for ten seconds at the most.
        if (wait && ++idle_waits <= kIdleWaits) pc.keyboard().typeStep(sim::KeyStep{"", nullptr, kIdleWaitNs, {}});
        return false;
      }
      if (next == keys.size()) return false;
      idle_waits = 0;
      if (keys[next].before_dos != nullptr) keys[next].before_dos(pc);
      Cells cells(80 * 25);
      for (size_t i = 0; i < cells.size(); ++i) cells[i] = memory.read16(0xB8000 + 2 * static_cast<uint32_t>(i));
      dos_screens.push_back(cells);
      key = keys[next++].bios_key;
      return true;
    });
    const boot::RealDosResult r = pc.run(sim::BootRunLimits{60'000'000'000ull, 120'000});
    final_lines = pc.screen().lines();
    EXPECT_EQ(pc.finish(), std::vector<std::string>{});
    return r;
  }

  // The same PC and keys with the Linux build on a headless screen; the
  // screen at each key goes into `linux_screens`.
  void runOnLinux(const fs::path& at, const std::vector<ScreenKey>& keys, void (*before_start)() = nullptr) {
    std::string pc_file = (at / "pc.toml").string();
    char* argv[] = {const_cast<char*>("install"), const_cast<char*>("--pc"), pc_file.data(), nullptr};
    support::Result<dos::ProgramStart> start = dos::startProgram(3, argv);
    ASSERT_TRUE(start.ok()) << start.error();
    if (before_start != nullptr) before_start();
    // A run starts as the program starts: nothing kept from a run before
    // it in this process (an upgrade already offered, settings entered).
    resetSystemFileTables();
    resetUpgradeState();
    resetDefaultDeviceName();
    UpgradeBefore = 0;
    isProblem_disk = 0;
    ReadERRORCODE = WriteERRORCODE = 1;
    set_baseIOAddr[0] = set_driveLetter[0] = set_deviceName[0] = '\0';
    set_driveSpeed = set_verbose = set_interface = 0;
    dos::setDelaySleeps(false);
    THeadlessBackEnd screen{80, 25};
    TScreen::setBackEnd(&screen);
    for (const ScreenKey& k : keys) {
      screen.pushCall([this, &screen, before = k.before_linux] {
        Cells cells(80 * 25);
        for (size_t i = 0; i < cells.size(); ++i) {
          const TScreenCell c = screen.cell(static_cast<int>(i % 80), static_cast<int>(i / 80));
          cells[i] = static_cast<uint16_t>((c.attr << 8) | (c.ch == 0 ? ' ' : c.ch));
        }
        linux_screens.push_back(cells);
        if (before != nullptr) before();
      });
      screen.pushKey(k.tv_key);
    }
    StartupIO io;
    io.out = std::tmpfile();
    installerMain(start->argc(), start->argv.data(), io);
    std::fclose(io.out);
    TScreen::shutDown();
    dos::harderr(nullptr);
    dos::setDelaySleeps(true);
    dos::boot(nullptr);
  }

  test_support::ScratchFolder folder_{"install-exe"};
  std::string floppy_image_;
  std::vector<Cells> dos_screens;
  std::vector<Cells> linux_screens;
  std::vector<std::string> final_lines;
  std::string last_screen;  // at the last look at the keyboard
};

class InstallExeFlow : public InstallExeRealDos, public ::testing::WithParamInterface<Flow> {};

TEST_P(InstallExeFlow, ScreensAndFilesAreTheLinuxBuilds) {
  const Flow& flow = GetParam();
  const fs::path on_linux = demoPc("linux", flow.config_sys, flow.c_free_bytes);
  const fs::path on_dos = demoPc("dos", flow.config_sys, flow.c_free_bytes);
  const std::map<std::string, std::string> before = filesBelow(on_dos / "hdd");
  runOnLinux(on_linux, flow.keys, flow.before_start_linux);
  ASSERT_EQ(linux_screens.size(), flow.keys.size()) << "the Linux build took every key";

  const boot::RealDosResult r = runOnDos(on_dos, flow.keys, flow.before_start_dos);
  ASSERT_EQ(dos_screens.size(), flow.keys.size())
      << r.detail << "; the DOS build waited for \"" << flow.keys[dos_screens.size()].shows << "\"\n"
      << last_screen;
  EXPECT_TRUE(r.reachedShell()) << r.detail;
  for (size_t i = 0; i < flow.keys.size(); ++i)
    EXPECT_EQ(firstDifference(linux_screens[i], dos_screens[i]), "") << "at key " << i << " (" << flow.keys[i].shows << ")";
  EXPECT_EQ(filesBelow(on_dos / "hdd"), filesBelow(on_linux / "hdd"));
  if (flow.c_as_it_was) {
    EXPECT_EQ(filesBelow(on_dos / "hdd"), before) << "C: as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Flows, InstallExeFlow, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) { return std::string(info.param.name); });

TEST_F(InstallExeRealDos, QuitsBackToThePromptWithTheScreenAsItWas) {
  const boot::RealDosResult r = runOnDos(demoPc("dos", ""), {kIntroOk, kQuit});
  ASSERT_EQ(dos_screens.size(), 2u) << r.detail;
  const std::string first = cellsText(dos_screens[0]);
  EXPECT_TRUE(contains(first, "F10 Menu  Alt-X Exit  Alt-F3 Close")) << first;
  EXPECT_TRUE(contains(first, " Information ")) << first;
  ASSERT_TRUE(r.reachedShell()) << r.detail;
  // The installer's screen is gone: the text before it, "Loading...", and
  // the prompt after it.
  std::string all;
  for (const std::string& line : final_lines) all += line + "\n";
  EXPECT_FALSE(contains(all, "Alt-X Exit")) << all;
  EXPECT_TRUE(contains(all, "C:\\>A:\\INSTALL\n\nLoading...\n")) << all;
  EXPECT_TRUE(contains(all, "Loading...\n\nC:\\>") || contains(all, "Loading...\nC:\\>")) << all;
}

// Without INSTALL.DAT on the disk: the four lines on the text screen, one
// key read, and the prompt again; the full screen never appears.
TEST_F(InstallExeRealDos, WithoutItsInformationFileItSaysSoAndEndsAtAKey) {
  const fs::path at = demoPc("dos", "");
  fs::remove(at / "floppy" / "INSTALL.DAT");
  const boot::RealDosResult r = runOnDos(at, {{"Hit any key to quit...", 0x3920, kbSpace}});
  ASSERT_EQ(dos_screens.size(), 1u) << r.detail << "\n" << last_screen;
  EXPECT_TRUE(r.reachedShell()) << r.detail;
  std::string all;
  for (const std::string& line : final_lines) all += line + "\n";
  EXPECT_TRUE(contains(all, "Loading...\n*****\n* Error: Unable to load information file for installation\n"
                            "*        to proceed. Hit any key to quit...\n*****\n"))
      << all;
  EXPECT_FALSE(contains(cellsText(dos_screens[0]), "Alt-X Exit"));
}

}  // namespace
