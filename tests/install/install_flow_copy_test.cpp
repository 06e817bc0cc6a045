// The install flows that get as far as the copy: what they leave on C:,
// the "System Running" meters, the final box after which the program ends
// by itself, and the copy's failures (a disk error part-way, a drive that
// keeps failing, a full target disk, a file missing from the floppy).
#include <string>
#include <vector>

#include "flow_test_support.h"
#include "install/app/install_flows.h"
#include "install/app/messages.h"

namespace {

using install_test::FlowTest;
using install_test::InstallPc;
using install_test::InstallPcOptions;
using install_test::kAutoexecBat;
using install_test::kConfigSys;

// Queues keys and checks for the installer, runs it on an emulated PC and then compares the disks
// and the recorded screens with what an install must leave. Each test prepares the disks, calls
// start(), queues its steps and only then calls run(), because the queue is played while the
// program runs. finalBox() queues the ending and has to come last; expectInstalled() reads the
// result after run(). The two strings here are the lines Express adds for the card that the
// default PC has at 300h.
const char* const kDeviceLine = "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX /P:0300 /S:2 /V";
const char* const kExtensionLine = "C:\\CDROM\\MSCDEX.EXE /D:KORVEX /L:D /V";

class InstallFlowCopyTest : public FlowTest {
 protected:
  void SetUp() override { standardDisks(); }

  // The added line must be the very end of each system file, with no line break after it, and the
  // old text must stand unchanged in front. The backups carry a tilde for the first and the last
  // letter of the name.
  void expectInstalled(const std::string& deviceLine = kDeviceLine,
                       const std::string& extensionLine = kExtensionLine) {
    EXPECT_EQ(disk.fromHdd("CONFIG.SYS"), std::string(kConfigSys) + deviceLine);
    EXPECT_EQ(disk.fromHdd("AUTOEXEC.BAT"), std::string(kAutoexecBat) + extensionLine);
    EXPECT_EQ(disk.fromHdd("~ONFIG.SY~"), kConfigSys);
    EXPECT_EQ(disk.fromHdd("~UTOEXEC.BA~"), kAutoexecBat);
    for (const char* f : {"VEL001.SYS", "MSCDEX.EXE", "README.TXT"}) {
      EXPECT_EQ(disk.fromHdd(std::string("CDROM/") + f), disk.fromFloppy(f)) << f;
      // The copy keeps the floppy file's time, but DOS stores only even seconds: a host time of
      // 1001 comes back as 1000, so the expected time is rounded down the same way.
      EXPECT_EQ(InstallPc::modified(disk.hdd() / "CDROM" / f),
                InstallPc::asDosStamp(InstallPc::modified(disk.floppy() / f)))
          << f;
    }
  }
  // The final box, answered; the program must then end with no further key.
  void finalBox(const TRect& r, const char* firstLine, uint16_t flags) {
    // Captured by value, because finalBox() has returned long before run() plays the call.
    screen.pushCall([=] {
      EXPECT_TRUE(boxAt(r)) << shown();
      EXPECT_TRUE(boxSays(r, 0, firstLine)) << shown();
      EXPECT_TRUE(rowHas(r.a.y + 1, (flags & mfError) ? " Error " : " Information ")) << shown();
    });
    screen.pushKey(kbEnter);
    screen.pushCall([&] { ADD_FAILURE() << "the program waited for another key" << shown(); });
  }
};

}  // namespace

TEST_F(InstallFlowCopyTest, ExpressInstallsWithTheDetectedCardAndEndsAfterTheFinalBox) {
  start();
  screen.pushKey('e');
  screen.pushCall([&] { EXPECT_NE(screen.text().find("Ready to begin file transfer and"), std::string::npos) << shown(); });
  screen.pushKey(kbEnter);
  finalBox(kFinalBoxRect, "Installation Complete !", mfInformation);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_STREQ(set_baseIOAddr, "0300");
  expectInstalled();
  // The meters while it ran: "System Running" with both of them.
  const int running = screen.lastFrameWith(" System Running ");
  ASSERT_GE(running, 0);
  const std::string& frame = screen.frames[running];
  EXPECT_NE(frame.find("Transferring..."), std::string::npos) << frame;
  EXPECT_NE(frame.find("All files..."), std::string::npos) << frame;
  const TScreenBuffer& picture = screen.pictures[running];
  // (20, 3, 60, 15): the file meter's bar on screen row 7, the overall one's on 11.
  EXPECT_EQ(picture.at(20, 4).ch, 0xC9) << frame;
  EXPECT_EQ(picture.at(21, 6).attr, 0x70) << "the file meter's text" << frame;
  // The high half of an attribute is the background and the low half the text colour: 0x71 is blue
  // (1) on grey (7), 0x7F bright white on the same grey.
  EXPECT_EQ(picture.at(22, 7).attr, 0x71) << "the file meter's bar, blue on grey" << frame;
  EXPECT_EQ(picture.at(22, 11).attr, 0x7F) << "the overall bar in the default colour" << frame;
  EXPECT_EQ(picture.at(57, 6).ch, '%') << frame;
}

TEST_F(InstallFlowCopyTest, CustomWithARefusedAddressThenAGoodOne) {
  start();
  const std::string before = systemFiles();
  screen.pushKey('c');
  // One digit short. The dialog takes it, and the refusal comes only after the confirmation.
  screen.pushText("300");
  screen.pushKey(kbEnter);  // OK
  screen.pushKey(kbEnter);  // Ready to begin
  screen.pushCall([&] {
    EXPECT_TRUE(boxAt(kWriteErrorRect)) << shown();
    EXPECT_TRUE(boxSays(kWriteErrorRect, 0, "Invalid Port Address Specification")) << shown();
    EXPECT_TRUE(boxSays(kWriteErrorRect, 4, "Only 4 hexadecimal (i.e. from 0 to 9 or")) << shown();
    EXPECT_EQ(systemFiles(), before) << "refused before any change";
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  screen.pushKey('c');
  screen.pushCall([&] { EXPECT_EQ(textAt(25, 8, 4), "300 ") << "the refused entry, for correcting" << shown(); });
  screen.pushText("0340");
  screen.pushKey(kbTab);
  screen.pushText("E");
  screen.pushKey(kbTab);
  screen.pushText("MYCD");
  screen.pushKey(kbEnter);
  screen.pushKey(kbEnter);
  finalBox(kFinalBoxRect, "Installation Complete !", mfInformation);
  EXPECT_EQ(run(), cmQuit);
  // The name goes into both lines, since MSCDEX finds the driver by its /D: name; the letter goes
  // only into /L: and the address only into /P:.
  expectInstalled("DEVICE=C:\\CDROM\\VEL001.SYS /D:MYCD /P:0340 /S:2 /V", "C:\\CDROM\\MSCDEX.EXE /D:MYCD /L:E /V");
}

namespace {

// One way for a flow to end. The letter in flow is the menu key and also decides how the disk is
// prepared.
struct FinalCase {
  const char* name;
  char flow;
  bool missingFile;
  const char* firstLine;
  uint16_t flags;
};

void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.name; }

class FinalBoxTest : public InstallFlowCopyTest, public ::testing::WithParamInterface<FinalCase> {};

}  // namespace

// Whether the copy worked or not, the program ends after the final box
// without waiting for another key.
TEST_P(FinalBoxTest, EndsTheProgramByItself) {
  const FinalCase& c = GetParam();
  // GONE.TXT is listed but not put on the floppy. The disks are changed before start(), because
  // INSTALL.DAT is read at start-up.
  if (c.missingFile) disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "GONE.TXT", "README.TXT"});
  if (c.flow == 'u') disk.onHdd("CONFIG.SYS", "DEVICE=C:\\CDROM\\VEL000.SYS /D:KORVEX /P:0300\r\n");
  start();
  screen.pushKey(c.flow);
  if (c.flow == 'u') {
    screen.pushKey(kbEnter);  // Ready to perform upgrade now?
    screen.pushKey(kbEnter);  // Yes
    screen.pushKey(kbEnter);  // Upgrade Completed !
  }
  screen.pushKey(kbEnter);  // Ready to begin
  finalBox(kFinalBoxRect, c.firstLine, c.flags);
  EXPECT_EQ(run(), cmQuit);
  // README.TXT stands after GONE.TXT in the list, so a copy that stops at the missing file has not
  // reached it.
  EXPECT_EQ(std::filesystem::exists(disk.hdd() / "CDROM/README.TXT"), !c.missingFile);
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Flows, FinalBoxTest,
                         ::testing::Values(FinalCase{"Installed", 'e', false, "Installation Complete !", mfInformation},
                                           FinalCase{"InstallCopyFailed", 'e', true, "Installation Error !", mfError},
                                           FinalCase{"Upgraded", 'u', false, "Upgrade and File Transfer Complete !",
                                                     mfInformation},
                                           FinalCase{"UpgradeCopyFailed", 'u', true, "File Transfer Error !", mfError}),
                         [](const ::testing::TestParamInfo<FinalCase>& info) { return std::string(info.param.name); });

TEST_F(InstallFlowCopyTest, AFloppyThatFailsPartWayShowsTheDiskErrorAndTheFileIsCopiedAgain) {
  // A DOS read moves at most 65535 bytes, so a file of 100000 bytes needs at least two reads and
  // the second one can fail with part of the file already read.
  disk.onFloppy("VEL001.SYS", std::string(100000, 'v'));
  start();
  screen.pushKey('e');
  screen.pushCall([&] {
    // From here the floppy's second read of file data fails.
    disk.machine().faults(0).reads_before_failure = 1;
    // One failure and then good reads again, so the second try succeeds. Drive 0 is A:.
    disk.machine().faults(0).failing_reads = 1;
    disk.machine().faults(0).critical_error = 4;
  });
  screen.pushKey(kbEnter);  // Ready to begin
  screen.pushCall([&] {
    EXPECT_NE(screen.text().find("Data error (CRC) on drive A:"), std::string::npos) << shown();
    EXPECT_NE(screen.text().find(" System Running "), std::string::npos) << "over the meters" << shown();
  });
  screen.pushKey(kbEnter);
  finalBox(kFinalBoxRect, "Installation Complete !", mfInformation);
  EXPECT_EQ(run(), cmQuit);
  expectInstalled();
}

TEST_F(InstallFlowCopyTest, AFloppyThatNeverReadsLetsTheUserGiveUp) {
  start();
  const std::string before = systemFiles();
  screen.pushKey('e');
  screen.pushCall([&] { disk.machine().faults(0).failing_reads = 1000; });
  screen.pushKey(kbEnter);  // Ready to begin
  // The first try and each of the kQuietCopyRetries repeats end in a disk-error box of their own;
  // only then does the question come.
  for (int attempt = 1; attempt <= kQuietCopyRetries + 1; ++attempt) {
    screen.pushCall([&] { EXPECT_NE(screen.text().find("Drive not ready on drive A:"), std::string::npos) << shown(); });
    screen.pushKey(kbEnter);
  }
  screen.pushCall([&] {
    EXPECT_NE(screen.text().find("Copying VEL001.SYS failed 3"), std::string::npos) << shown();
    EXPECT_NE(screen.text().find("Try again? No ends the copy."), std::string::npos) << shown();
  });
  screen.pushKey('n');
  finalBox(kFinalBoxRect, "Installation Error !", mfError);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_EQ(systemFiles(), before) << "the PC starts as it did";
  const int last = screen.lastFrameWith("Installation Error !");
  ASSERT_GE(last, 0);
  // finalBox() checks only the title and the first line; the cause and the outcome further down
  // are read from the recorded frame.
  EXPECT_NE(screen.frames[last].find("Drive not ready on drive A:"), std::string::npos) << screen.frames[last];
  EXPECT_NE(screen.frames[last].find("Nothing was changed"), std::string::npos) << screen.frames[last];
}

TEST_F(InstallFlowCopyTest, ATargetDiskThatFillsUpEndsInTheCopyFailureBox) {
  disk.onFloppy("VEL001.SYS", std::string(200000, 'v'));
  // A required size of 1000 lets the 100000 free bytes pass the space test; the driver of 200000
  // bytes then runs out of room part-way through the copy.
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"}, 1000);
  InstallPcOptions small;
  small.hdd_free_bytes = 100000;
  start(small);
  const std::string before = systemFiles();
  screen.pushKey('e');
  screen.pushKey(kbEnter);
  finalBox(kFinalBoxRect, "Installation Error !", mfError);
  EXPECT_EQ(run(), cmQuit);
  EXPECT_EQ(screen.firstFrameWith("Installation Complete !"), -1);
  EXPECT_NE(screen.lastFrameWith("Drive C: is full: VEL001.SYS"), -1);
  EXPECT_EQ(systemFiles(), before) << "no short driver file left behind";
}
