// The install flows from the Install menu: the system check and the space
// test, the settings, the confirmation, the warnings about earlier
// installations, the system files, and how each stop leads back to the
// Install menu with nothing changed.
#include <string>
#include <vector>

#include "flow_test_support.h"
#include "install/app/install_flows.h"
#include "install/app/messages.h"

namespace {

using install_test::FlowTest;
using install_test::InstallPcOptions;

// Runs Express, Custom and Upgrade from the Install menu and checks where each one stops and what
// the disk holds afterwards. A test starts the program, keeps a copy of the system files where no
// change is expected, queues keys with checks between them, and lets run() play the queue until
// Alt-X or the flow itself ends the program. Tests that loop over the flows start the program anew
// in each pass, so they set globals such as tgtMinSize and the machine's faults after start().
// Whole screens are kept as strings and compared character by character.
struct Flow {
  const char* name;
  char key;  // in the Install menu
};
const Flow kExpress{"Express", 'e'}, kCustom{"Custom", 'c'}, kUpgrade{"Upgrade", 'u'};

// The box that stands while the free space is asked for: (20, 4, 60, 16)
// in the desktop, its text at (5, 2) inside, two rows down.
const char* const kSystemCheckScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░╔═[■]════════ System Check ════════════╗░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║    Checking available disk space     ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║    on system...                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

// Express Install on a PC without the card.
const char* const kNoDriveFoundScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░╔═[■]═════════════════════ Error ══════════════════════════╗░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║  Setup has failed to detect the presence of              ║░░░░░░░░░░
░░░░░░░░░░║  a CD-ROM drive on your system.                          ║░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║  Please verify that all connections (power cable,        ║░░░░░░░░░░
░░░░░░░░░░║  jumper settings, etc.) are set up properly.             ║░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║                                                          ║░░░░░░░░░░
░░░░░░░░░░║                           OK    ▄                        ║░░░░░░░░░░
░░░░░░░░░░║                         ▀▀▀▀▀▀▀▀▀                        ║░░░░░░░░░░
░░░░░░░░░░╚══════════════════════════════════════════════════════════╝░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

class InstallFlowTest : public FlowTest {
 protected:
  void SetUp() override { standardDisks(); }
  uint32_t freeOnC() {
    uint32_t free = 0;
    // DOS counts drives from 1 in this query, so 3 is C:. The machine's faults count from 0, where
    // C: is 2.
    _dos_freeDiskSpace(3, &free);
    return free;
  }
};

}  // namespace

// The test on free space is a strict one: the drive needs more than the minimum, and exactly the
// minimum is refused. The next test takes the other side of the limit, one byte more.
TEST_F(InstallFlowTest, SpaceEqualToTheMinimumIsRefusedByEveryFlow) {
  for (const Flow& f : {kExpress, kCustom, kUpgrade}) {
    start();
    // Set after start(), because reading INSTALL.DAT at start-up puts the file's own minimum into
    // tgtMinSize.
    tgtMinSize = freeOnC();
    const std::string before = systemFiles();
    // The delay total and the recorded frames are emptied here so that the checks after run() see
    // this pass only, not the flow before it.
    dos::resetDelayedTotal();
    screen.clearFrames();
    screen.pushKey(f.key);
    screen.pushCall([&] {
      EXPECT_NE(screen.text().find("target drive 'C'!"), std::string::npos) << f.name << shown();
      EXPECT_NE(screen.text().find(std::to_string(tgtMinSize) + " bytes."), std::string::npos) << f.name << shown();
      // The desktop has 23 rows, so a box 9 high leaves 14, 7 of them above it; the menu bar adds
      // one more, which puts the title on screen row 8.
      EXPECT_TRUE(rowHas(8, " Error ")) << "the 40 by 9 box in the middle" << shown();
    });
    screen.pushKey(kbEnter);
    screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << f.name << shown(); });
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit) << f.name;
    EXPECT_GE(screen.firstFrameWith("Checking available disk space"), 0) << f.name;
    // The system check holds its box for one second in all, counted by the emulated delay.
    EXPECT_EQ(dos::delayedTotalMs(), 1000u) << f.name;
    EXPECT_EQ(systemFiles(), before) << f.name;
    app.reset();
  }
}

TEST_F(InstallFlowTest, TheSystemCheckBoxIsShownAndGoneBeforeTheNextStep) {
  start();
  tgtMinSize = freeOnC() - 1;  // one byte more than required: enough
  screen.pushKey('c');
  screen.pushCall([&] {
    EXPECT_TRUE(rowHas(5, " Custom Install ")) << "space enough: the dialog" << shown();
    // The check box has to be closed before the dialog opens, or it would still show around or
    // behind it.
    EXPECT_EQ(screen.text().find("System Check"), std::string::npos) << shown();
  });
  screen.pushKey(kbEsc);
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
  // The picture that stays while the free space is asked for.
  const int check = screen.lastFrameWith(" System Check ");
  ASSERT_GE(check, 0);
  const TScreenBuffer& picture = screen.pictures[check];
  // The expected string starts with a line break, right after its opening bracket, and ends with
  // one; the picture function has to give both for the two to be equal.
  EXPECT_EQ(test_support::screenPicture(picture), kSystemCheckScreen);
}

TEST_F(InstallFlowTest, ExpressWithoutACardSaysNoDriveWasFoundAndTouchesNoFile) {
  InstallPcOptions noCard;
  // Leaves the card's section out of the PC's description, so detection finds nothing to answer at
  // 300h.
  noCard.card = false;
  start(noCard);
  const std::string before = systemFiles();
  screen.pushKey('e');
  screen.pushCall([&] {
    EXPECT_EQ(picture(), kNoDriveFoundScreen);
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_EQ(systemFiles(), before);
}

// An upgrade rewrites a driver line that is already in CONFIG.SYS. The standard disk has none, so
// the flow stops before any question and names the file it searched.
TEST_F(InstallFlowTest, UpgradeWithoutAnEarlierDriverLineCannotProceed) {
  start();
  screen.pushKey('u');
  screen.pushCall([&] {
    EXPECT_TRUE(boxAt(kNothingToUpgradeRect)) << shown();
    EXPECT_TRUE(boxSays(kNothingToUpgradeRect, 0, "Upgrade Unable To Proceed !")) << shown();
    EXPECT_TRUE(boxSays(kNothingToUpgradeRect, 5, "system file: CONFIG.SYS")) << shown();
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
}

TEST_F(InstallFlowTest, CancelAtTheConfirmationChangesNothing) {
  start();
  const std::string before = systemFiles();
  screen.pushKey('c');
  screen.pushKey(kbEnter);  // the dialog's OK
  screen.pushCall([&] {
    EXPECT_NE(screen.text().find("Ready to begin file transfer and"), std::string::npos) << shown();
    EXPECT_NE(screen.text().find("program installation now?"), std::string::npos) << shown();
  });
  // Esc counts as Cancel here and leads back to the Install menu, not to the dialog before it.
  screen.pushKey(kbEsc);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_EQ(systemFiles(), before);
}

TEST_F(InstallFlowTest, EarlierInstallationsAreWarnedOfAndNoStopsBeforeAnyChange) {
  // One set of earlier lines with the user's replies. answers and boxes run in step: answers[i] is
  // the key given to boxes[i], so both lists must be of the same length.
  struct Case {
    int readErrorCode;
    std::vector<uint16_t> answers;
    std::vector<const char*> boxes;  // the first line of each box, in turn
  };
  // The second text is the beginning of the first, so a search for it would also match the
  // AUTOEXEC.BAT box. The check below therefore compares the full width of the line.
  const char* const autoexec = "Install has detected the presence of a previous";
  const char* const config = "Install has detected the presence of a";
  // Code 8 means an earlier line in both files, 7 only in AUTOEXEC.BAT, 6 only in CONFIG.SYS. With
  // 8 the AUTOEXEC.BAT box comes first: Enter is Yes and brings up the CONFIG.SYS box, while Esc
  // or n ends the flow there, which is why those rows list a single box.
  const Case cases[] = {
      {8, {kbEsc}, {autoexec}},
      {8, {'n'}, {autoexec}},
      {8, {kbEnter, 'n'}, {autoexec, config}},
      {7, {'n'}, {autoexec}},
      {6, {'n'}, {config}},
      {6, {kbAltN}, {config}},
  };
  for (const Case& c : cases) {
    const bool driver = c.readErrorCode != 7, extension = c.readErrorCode != 6;
    // Both files are written afresh in each pass, so no line from the case before stays behind.
    // For code 7 the driver line is left out, for code 6 the extension line.
    disk.onHdd("CONFIG.SYS", std::string(install_test::kConfigSys) +
                                 (driver ? "DEVICE=C:\\CDROM\\VEL000.SYS /D:KORVEX1 /P:0340\r\n" : ""));
    disk.onHdd("AUTOEXEC.BAT", std::string(install_test::kAutoexecBat) +
                                   (extension ? "C:\\DOS\\MSCDEX.EXE /D:OLDCD /L:E\r\n" : ""));
    start();
    // The code is set while the program starts. A wrong one would bring up other boxes than the
    // queued keys are meant for, so the test stops here.
    ASSERT_EQ(ReadERRORCODE, c.readErrorCode);
    const std::string before = systemFiles();
    screen.pushKey('c');
    screen.pushKey(kbEnter);  // the dialog's OK
    screen.pushKey(kbEnter);  // Ready to begin: OK
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      // The index is captured by value, since the loop is over when run() plays the call; c and
      // before are still alive then and may be captured by reference.
      screen.pushCall([&, i] {
        const std::string box = c.boxes[i];
        EXPECT_TRUE(boxAt(kEarlierInstallationRect)) << c.readErrorCode << shown();
        EXPECT_TRUE(rowHas(kEarlierInstallationRect.a.y + 1, " Warning ")) << shown();
        // The line is padded with blanks to 48 characters, so a longer text with the same
        // beginning does not pass. The offsets are 3 columns to the text, and 3 rows for the menu
        // bar, the frame and the blank row under it.
        EXPECT_EQ(textAt(kEarlierInstallationRect.a.x + 3, kEarlierInstallationRect.a.y + 3, 48),
                  box + std::string(48 - box.size(), ' '))
            << c.readErrorCode << " box " << i << shown();
        EXPECT_TRUE(rowHas(kEarlierInstallationRect.a.y + 3 + 2,
                           box == autoexec ? "in your AUTOEXEC.BAT system file." : "in your CONFIG.SYS system file."))
            << shown();
      });
      screen.pushKey(c.answers[i]);
    }
    screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << c.readErrorCode << shown(); });
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit) << c.readErrorCode;
    EXPECT_EQ(systemFiles(), before) << c.readErrorCode;
  }
}

// The earlier lines use the name KORVEX1, so the new pair gets KORVEX2 in both files and the two
// drivers do not share a name.
TEST_F(InstallFlowTest, YesToBothWarningsInstallsBesideTheEarlierLines) {
  disk.onHdd("CONFIG.SYS", "DEVICE=C:\\OLD\\VEL000.SYS /D:KORVEX1 /P:0340\r\n");
  disk.onHdd("AUTOEXEC.BAT", "C:\\OLD\\MSCDEX.EXE /D:KORVEX1 /L:E\r\n");
  start();
  ASSERT_EQ(ReadERRORCODE, 8);
  screen.pushKey('e');
  screen.pushKey(kbEnter);  // Ready to begin
  screen.pushKey(kbEnter);  // AUTOEXEC.BAT: Yes
  screen.pushKey('y');      // CONFIG.SYS: Yes
  screen.pushCall([&] { EXPECT_TRUE(boxSays(kFinalBoxRect, 0, "Installation Complete !")) << shown(); });
  screen.pushKey(kbEnter);
  EXPECT_EQ(run(), cmQuit);
  // The old line stays byte for byte, with its own folder and address, and the new one follows it.
  // The old text ends in a line break, so the new line starts on its own row.
  EXPECT_EQ(disk.fromHdd("CONFIG.SYS"),
            "DEVICE=C:\\OLD\\VEL000.SYS /D:KORVEX1 /P:0340\r\nDEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX2 /P:0300 /S:2 /V");
  EXPECT_EQ(disk.fromHdd("AUTOEXEC.BAT"), "C:\\OLD\\MSCDEX.EXE /D:KORVEX1 /L:E\r\nC:\\CDROM\\MSCDEX.EXE /D:KORVEX2 /L:D /V");
}

TEST_F(InstallFlowTest, AnOpenReadmeWindowClosesWhenAFlowStarts) {
  for (const Flow& f : {kExpress, kCustom, kUpgrade}) {
    start();
    screen.clearFrames();
    // The first Esc closes the menu's box and the second lets go of the menu bar, so that Alt-O
    // can open the other menu.
    screen.pushKey(kbEsc);  // the Install menu
    screen.pushKey(kbEsc);
    screen.pushKey(kbAltO);
    screen.pushKey('r');
    screen.pushCall([&] { EXPECT_TRUE(rowHas(3, " Read Me ")) << f.name << shown(); });
    screen.pushKey(kbAltI);
    screen.pushKey(f.key);
    // One Esc is enough for each flow: it cancels the confirmation of Express, the dialog of
    // Custom, and the box saying that there is nothing to upgrade.
    screen.pushKey(kbEsc);
    screen.pushKey(kbAltX);
    run();
    const int check = screen.firstFrameWith("System Check");
    ASSERT_GE(check, 0) << f.name;
    // Looks at the first frame with the check box, so the window must be gone by the time the box
    // appears and not just at the end.
    EXPECT_EQ(screen.frames[check].find("Read Me"), std::string::npos) << f.name << "\n" << screen.frames[check];
    EXPECT_EQ(screen.text().find("Read Me"), std::string::npos) << f.name << shown();
    app.reset();
  }
}

namespace {

// A drive that does not answer has no free space to report: it is named
// as not ready, not as full.
TEST_F(InstallFlowTest, ATargetDriveNotReadyIsNamedAsSuch) {
  for (const Flow& f : {kExpress, kCustom, kUpgrade}) {
    start();
    const std::string before = systemFiles();
    // Set on the running machine, after start(), so the start-up itself meets no fault.
    disk.machine().faults(2).not_ready = true;
    screen.clearFrames();
    screen.pushKey(f.key);
    // The failed query first brings up the general disk-error box; the flow's own message follows
    // once that is answered.
    screen.pushKey(kbEnter);  // the disk-error box of the failed query
    screen.pushCall([&] {
      EXPECT_TRUE(boxAt(kWriteErrorRect)) << f.name << shown();
      EXPECT_TRUE(boxSays(kWriteErrorRect, 0, "Drive Not Ready")) << f.name << shown();
      EXPECT_NE(screen.text().find("Drive C: is not ready."), std::string::npos) << f.name << shown();
      // A failed query must not be taken for zero free bytes, which would give the message about
      // too little space.
      EXPECT_EQ(screen.text().find("Insufficient"), std::string::npos) << f.name << shown();
    });
    screen.pushKey(kbEnter);
    screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << f.name << shown(); });
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit) << f.name;
    disk.machine().faults(2).not_ready = false;
    EXPECT_EQ(systemFiles(), before) << f.name;
    app.reset();
  }
}

}  // namespace
