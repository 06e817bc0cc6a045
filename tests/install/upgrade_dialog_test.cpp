// The Upgrade dialogs: one per earlier driver line of C:\CONFIG.SYS, in
// file order, each showing the line and its replacement; only a Yes
// rewrites its line.
#include <string>
#include <vector>

#include "flow_test_support.h"
#include "install/app/install_flows.h"

namespace {

using install_test::FlowTest;

const char* const kOldFirst = "DEVICE=C:\\CDROM\\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V";
const char* const kOldSecond = "device=c:\\cd2\\vel000.sys /d:korvex2 /p:0300";
const char* const kNewFirst = "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V";
const char* const kNewSecond = "DEVICE=C:\\CD2\\VEL001.SYS /D:KORVEX2 /P:0300";

// The row of the present line, its text two columns in.
constexpr int kPresentRow = 7;

// The dialog (0, 2, 80, 19) for each driver line in turn: the present line
// shown in capitals, the new one as the upgrade writes it, Yes left of No.
const char* const kFirstDialogScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
╔═[■]══════════════════════════════ Upgrade ═══════════════════════════════════╗
║                                                                              ║
║ Present CONFIG.SYS line                                                      ║
║ -----------------------                                                      ║
║ DEVICE=C:\CDROM\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V                        ║
║                                                                              ║
║                                                                              ║
║ New CONFIG.SYS line                                                          ║
║ -------------------                                                          ║
║ DEVICE=C:\CDROM\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V                        ║
║                                                                              ║
║                     Do you wish to update this line ?                        ║
║                                                                              ║
║                                                                              ║
║                             Yes   ▄      No    ▄                             ║
║                           ▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀                             ║
╚══════════════════════════════════════════════════════════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";
const char* const kSecondDialogScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
╔═[■]══════════════════════════════ Upgrade ═══════════════════════════════════╗
║                                                                              ║
║ Present CONFIG.SYS line                                                      ║
║ -----------------------                                                      ║
║ DEVICE=C:\CD2\VEL000.SYS /D:KORVEX2 /P:0300                                  ║
║                                                                              ║
║                                                                              ║
║ New CONFIG.SYS line                                                          ║
║ -------------------                                                          ║
║ DEVICE=C:\CD2\VEL001.SYS /D:KORVEX2 /P:0300                                  ║
║                                                                              ║
║                     Do you wish to update this line ?                        ║
║                                                                              ║
║                                                                              ║
║                             Yes   ▄      No    ▄                             ║
║                           ▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀                             ║
╚══════════════════════════════════════════════════════════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

class UpgradeDialogTest : public FlowTest {
 protected:
  void SetUp() override {
    standardDisks();
    disk.onHdd("CONFIG.SYS", std::string("FILES=30\r\n") + kOldFirst + "\r\nBUFFERS=20\r\n" + kOldSecond + "\r\n");
    config_before = disk.fromHdd("CONFIG.SYS");
  }
  // From the Install menu to the first Upgrade dialog.
  void toTheDialogs() {
    screen.pushKey('u');
    screen.pushCall([&] { EXPECT_NE(screen.text().find("Ready to perform upgrade now?"), std::string::npos) << shown(); });
    screen.pushKey(kbEnter);
  }
  void expectDialog(const char* screenShown) {
    screen.pushCall([this, screenShown] { EXPECT_EQ(picture(), screenShown); });
  }
  // Past "Upgrade Completed !", Cancel at "Ready to begin", back in the menu.
  void stopAfterTheUpgrade() {
    screen.pushCall([&] {
      EXPECT_TRUE(boxAt(kUpgradeCompletedRect)) << shown();
      EXPECT_TRUE(boxSays(kUpgradeCompletedRect, 0, "Upgrade Completed !")) << shown();
    });
    screen.pushKey(kbEnter);
    screen.pushKey(kbEsc);
    screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit);
  }
  std::vector<std::string> configLines() const {
    std::vector<std::string> out;
    std::string all = disk.fromHdd("CONFIG.SYS"), line;
    for (char c : all) {
      if (c == '\r') continue;
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) out.push_back(line);
    return out;
  }
  std::string config_before;
};

}  // namespace

TEST_F(UpgradeDialogTest, TwoDriverLinesGiveTwoDialogsInFileOrder) {
  struct Case {
    const char* what;
    uint16_t first, second;  // the answers
    std::vector<std::string> config;
  };
  const Case cases[] = {
      {"No, then Yes", 'n', kbEnter, {"FILES=30", kOldFirst, "BUFFERS=20", kNewSecond}},
      {"Yes, then No", 'y', kbAltN, {"FILES=30", kNewFirst, "BUFFERS=20", kOldSecond}},
      {"Esc counts as No", kbEsc, kbEsc, {}},
      {"Yes to both", kbEnter, kbAltY, {"FILES=30", kNewFirst, "BUFFERS=20", kNewSecond}},
  };
  for (const Case& c : cases) {
    disk.onHdd("CONFIG.SYS", config_before);
    std::filesystem::remove(disk.hdd() / "~ONFIG.SY~");
    start();
    toTheDialogs();
    expectDialog(kFirstDialogScreen);
    screen.pushKey(c.first);
    expectDialog(kSecondDialogScreen);
    screen.pushKey(c.second);
    stopAfterTheUpgrade();
    if (c.config.empty()) {
      EXPECT_EQ(disk.fromHdd("CONFIG.SYS"), config_before) << c.what;
      EXPECT_FALSE(std::filesystem::exists(disk.hdd() / "~ONFIG.SY~")) << c.what << ": no change, no backup";
    } else {
      EXPECT_EQ(configLines(), c.config) << c.what;
      EXPECT_EQ(disk.fromHdd("~ONFIG.SY~"), config_before) << c.what << ": the backup is the file as it was";
    }
    EXPECT_EQ(disk.fromHdd("AUTOEXEC.BAT"), install_test::kAutoexecBat) << c.what;
    EXPECT_EQ(UpgradeBefore, 1) << c.what;
  }
}

TEST_F(UpgradeDialogTest, ALongLineShowsWhatFitsAndTheWholeReplacementIsWritten) {
  const std::string longLine = "DEVICE=C:\\A\\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V" + std::string(40, ' ') + "/X:1";
  disk.onHdd("CONFIG.SYS", "FILES=30\r\n" + longLine + "\r\n");
  start();
  toTheDialogs();
  screen.pushCall([&] {
    const std::string visible = "DEVICE=C:\\A\\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V";
    EXPECT_EQ(textAt(2, kPresentRow, 77), visible + std::string(77 - visible.size(), ' ')) << shown();
    EXPECT_EQ(screen.cell(79, kPresentRow).ch, 0xBA) << "the frame after the 77 columns" << shown();
  });
  screen.pushKey(kbEnter);
  stopAfterTheUpgrade();
  const std::vector<std::string> lines = configLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "DEVICE=C:\\A\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V" + std::string(40, ' ') + "/X:1");
}

TEST_F(UpgradeDialogTest, CancelledLaterTheUpgradeStandsAndASecondOneSkipsToTheConfirmation) {
  start();
  toTheDialogs();
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnter);  // Upgrade Completed !
  screen.pushKey(kbEsc);    // not now
  screen.pushCall([&] {
    EXPECT_TRUE(installMenuOpen()) << shown();
    EXPECT_EQ(configLines(), (std::vector<std::string>{"FILES=30", kNewFirst, "BUFFERS=20", kNewSecond}))
        << "the upgraded lines stay";
    screen.clearFrames();
  });
  screen.pushKey('u');
  screen.pushCall([&] {
    EXPECT_NE(screen.text().find("Ready to begin file transfer and"), std::string::npos) << shown();
    EXPECT_EQ(screen.firstFrameWith("Ready to perform upgrade now?"), -1);
    EXPECT_EQ(screen.firstFrameWith(" Upgrade "), -1) << "no dialog again";
    EXPECT_GE(screen.firstFrameWith("System Check"), 0) << "the space is checked again";
  });
  screen.pushKey(kbEsc);
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
}

TEST_F(UpgradeDialogTest, UpgradeNeverAsksAboutEarlierInstallations) {
  disk.onHdd("AUTOEXEC.BAT", "C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:D\r\n");
  start();
  ASSERT_EQ(ReadERRORCODE, 8);
  toTheDialogs();
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnter);  // Upgrade Completed !
  screen.pushKey(kbEnter);  // Ready to begin: OK
  screen.pushCall([&] {
    EXPECT_TRUE(boxSays(kFinalBoxRect, 0, "Upgrade and File Transfer Complete !")) << shown();
    EXPECT_EQ(screen.firstFrameWith("Do you wish to continue installation ?"), -1);
  });
  screen.pushKey(kbEnter);
  EXPECT_EQ(run(), cmQuit) << "the program ends after the final box";
  EXPECT_EQ(disk.fromHdd("AUTOEXEC.BAT"), "C:\\CDROM\\MSCDEX.EXE /D:KORVEX1 /L:D\r\n") << "untouched";
  EXPECT_FALSE(std::filesystem::exists(disk.hdd() / "~UTOEXEC.BA~"));
  EXPECT_EQ(disk.fromHdd("CDROM/VEL001.SYS"), disk.fromFloppy("VEL001.SYS"));
}

TEST_F(UpgradeDialogTest, ACONFIGSYSThatCannotBeWrittenIsReportedNotCompleted) {
  start();
  disk.machine().faults(2).failing_writes = 1;
  disk.machine().faults(2).critical_error = 10;
  toTheDialogs();
  screen.pushKey(kbEnter);  // Yes to the first line
  screen.pushCall([&] { EXPECT_NE(screen.text().find("Write fault on drive C:"), std::string::npos) << shown(); });
  screen.pushKey(kbEnter);  // the disk-error box
  screen.pushCall([&] {
    EXPECT_TRUE(boxAt(kWriteErrorRect)) << shown();
    EXPECT_TRUE(boxSays(kWriteErrorRect, 0, "Write Error")) << shown();
    EXPECT_NE(screen.text().find("Write fault on drive C:."), std::string::npos) << "the cause" << shown();
    EXPECT_EQ(screen.firstFrameWith("Upgrade Completed !"), -1);
    EXPECT_EQ(screen.firstFrameWith("Present CONFIG.SYS line", screen.lastFrameWith("Write fault")), -1)
        << "the second line is not offered";
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_EQ(disk.fromHdd("CONFIG.SYS"), config_before);
}
