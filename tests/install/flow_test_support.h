// The installer started as main starts it, on a PC to install on, with a
// headless screen that keeps every picture it showed: the tests of the
// install flows, the dialogs and the README window drive it key by key.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/critical_error.h"
#include "dos/delay.h"
#include "install/app/app.h"
#include "install/app/disk_error.h"
#include "install/app/readme_viewer.h"
#include "install/state/globals.h"
#include "install/state/settings.h"
#include "install/sysfiles/line_composition.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/upgrade_state.h"
#include "install_pc.h"
#include "tests/support/screen_picture.h"

namespace install_test {

// Every picture that reached the screen, so that a test can tell what was
// shown in passing (the "System Check" box) and in which order.
class FrameScreen : public THeadlessBackEnd {
 public:
  void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) override {
    THeadlessBackEnd::flush(buffer, cursor, cursorVisible);
    std::string t = text();
    if (!frames.empty() && frames.back() == t) return;
    frames.push_back(std::move(t));
    pictures.push_back(buffer);
  }
  // The first picture showing `text` at or after `from`; -1 when none did.
  int firstFrameWith(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(frames.size()); ++i)
      if (frames[i].find(text) != std::string::npos) return i;
    return -1;
  }
  // The last picture showing `text`; -1 when none did.
  int lastFrameWith(const std::string& text) const {
    for (int i = static_cast<int>(frames.size()) - 1; i >= 0; --i)
      if (frames[i].find(text) != std::string::npos) return i;
    return -1;
  }
  void clearFrames() {
    frames.clear();
    pictures.clear();
  }
  std::vector<std::string> frames;  // as text
  std::vector<TScreenBuffer> pictures;
};

// The demo PC's system files.
const char* const kConfigSys =
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDOS=HIGH,UMB\r\nFILES=30\r\nBUFFERS=20\r\nLASTDRIVE=E\r\n";
const char* const kAutoexecBat = "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS\r\n";

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    TScreen::setBackEnd(&screen);
    dos::setDelaySleeps(false);
    dos::resetDelayedTotal();
    dos::harderr(handlerDiskError);
    ReadERRORCODE = WriteERRORCODE = 1;
    UpgradeBefore = 0;
    isOK_readFile = 1;
    set_baseIOAddr[0] = set_driveLetter[0] = set_deviceName[0] = '\0';
    set_driveSpeed = set_verbose = set_interface = 0;
  }
  ~FlowTest() override {
    app.reset();
    deleteFile();
    deleteSystemFiles();
    dos::harderr(nullptr);
    dos::setDelaySleeps(true);
    TScreen::shutDown();
  }

  // The distribution disk and the hard disk of a typical PC.
  void standardDisks() {
    disk.onFloppy("VEL001.SYS", std::string(5000, 'v'));
    disk.onFloppy("MSCDEX.EXE", std::string(3000, 'm'));
    disk.onFloppy("README.TXT", "Velmora CD-ROM\r\n\r\nRead me first.\r\n");
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"});
    disk.onHdd("CONFIG.SYS", kConfigSys);
    disk.onHdd("AUTOEXEC.BAT", kAutoexecBat);
  }

  // Loads what main loads and builds the application; the first key the
  // script gives answers the intro box, after which the Install menu is open.
  // `afterBoot` runs once the PC is up and INSTALL.DAT read, before the
  // system files are (a fault that is to strike the reading of them).
  void start(const InstallPcOptions& options = {}, const std::function<void()>& afterBoot = nullptr) {
    // What the loaders and the system-file parts keep for a run starts
    // afresh with it.
    app.reset();
    deleteFile();
    deleteSystemFiles();
    resetSystemFileTables();
    resetUpgradeState();
    resetDefaultDeviceName();
    UpgradeBefore = 0;
    ASSERT_TRUE(disk.boot(options));
    if (afterBoot) afterBoot();
    readFile("A:\\README.TXT");
    ReadERRORCODE = readSystemFiles();
    app = std::make_unique<TMyApp>();
    screen.pushKey(kbEnter);
  }
  uint16_t run() { return app->execute(); }

  std::string shown() const { return "\n" + screen.text(); }
  // The whole screen, to compare with the one a test expects (screen_picture.h).
  std::string picture() const { return test_support::screenPicture(screen.screen()); }
  bool rowHas(int y, const std::string& text) const { return screen.row(y).find(text) != std::string::npos; }
  // CP437 bytes of the screen from (x, y).
  std::string textAt(int x, int y, int width) const {
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>(screen.cell(x + i, y).ch);
    return s;
  }
  // A box's frame at r, in desktop coordinates (the desktop starts on
  // screen row 1).
  bool boxAt(const TRect& r) const {
    return screen.cell(r.a.x, r.a.y + 1).ch == 0xC9 && screen.cell(r.b.x - 1, r.a.y + 1).ch == 0xBB &&
           screen.cell(r.a.x, r.b.y).ch == 0xC8 && screen.cell(r.b.x - 1, r.b.y).ch == 0xBC;
  }
  // The first row of a box's text: 3 columns and 2 rows inside the frame.
  bool boxSays(const TRect& r, int row, const std::string& text) const {
    return textAt(r.a.x + 3, r.a.y + 3 + row, static_cast<int>(text.size())) == text;
  }
  bool installMenuOpen() const { return screen.cell(3, 1).ch == 0xDA && rowHas(2, "Express Install"); }
  // The host files of C:, as they stand.
  std::string systemFiles() const {
    std::string s = disk.fromHdd("CONFIG.SYS") + "|" + disk.fromHdd("AUTOEXEC.BAT");
    for (const char* f : {"~ONFIG.SY~", "~UTOEXEC.BA~", "CDROM"})
      if (std::filesystem::exists(disk.hdd() / f)) s += std::string("|") + f;
    return s;
  }

  FrameScreen screen;
  InstallPc disk;
  std::unique_ptr<TMyApp> app;
};

}  // namespace install_test
