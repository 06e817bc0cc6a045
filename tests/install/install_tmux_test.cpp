// The install flows in a real terminal, key by key as a person goes
// through them, on scratch copies of the demo PC: an Express install, one
// that fails and says so in its exit code, a
// Custom install refused and then done, an Upgrade of two driver lines,
// and the README window opened, scrolled and closed.
#include <string>

#include "tmux_session.h"

namespace {

using install_test::TmuxDemoPc;

// The upgrade test builds its own file from this text, and the Express test asserts that the demo
// PC starts with it. It ends in CR LF, so a line appended to it starts on a line of its own.
const char* const kDemoConfig = "FILES=30\r\nBUFFERS=20\r\nSTACKS=9,256\r\nLASTDRIVE=E\r\n";

// Steps and checks that several of the tests share. The keys go in one at a time, after the screen
// has shown the box they are meant for.
class InstallInTmux : public TmuxDemoPc {
 protected:
  // Compares whole contents with the floppy's own files, so the check holds whatever bytes the
  // demo floppy carries.
  void expectCopied() {
    // The elements are spelled out as std::string because a braced list in a range-for needs a
    // single type, and extension() returns a string.
    for (const std::string& f : {std::string("VEL001.SYS"), extension(), std::string("README.TXT")})
      EXPECT_EQ(fileText(hdd() / "CDROM" / f), fileText(floppy() / f)) << f;
  }
  static std::string extension() { return test_support::distributionExtensionName(); }
  std::string configBefore() { return fileText(hdd() / "CONFIG.SYS"); }
  // From the start to the copy's final box: Express, and Enter to the question.
  void expressToTheCopy() {
    startInstaller();
    expectScreen("This program will install the necessary");
    keys("Enter");
    expectScreen("Express Install");
    keys("e");
    // The question is matched in two pieces: the first is expected on the screen, the second is
    // looked up in the text that comes back.
    const std::string s = expectScreen("Ready to begin file transfer and");
    EXPECT_NE(s.find("program installation now?"), std::string::npos) << s;
    // Stops here without looking at the outcome, so a caller can go on to expect either the
    // completion box or the error box.
    keys("Enter");
  }
};

}  // namespace

TEST_F(InstallInTmux, ExpressInstall) {
  // Both files are read before the installer starts; afterwards they serve as the base of the new
  // files and as the expected backups.
  const std::string config = fileText(hdd() / "CONFIG.SYS");
  const std::string autoexec = fileText(hdd() / "AUTOEXEC.BAT");
  ASSERT_EQ(config, kDemoConfig);
  expressToTheCopy();
  std::string s = expectScreen("Installation Complete !");
  // A backup's name is the old name with its first and last characters replaced by a tilde:
  // AUTOEXEC.BAT gives ~UTOEXEC.BA~, CONFIG.SYS gives ~ONFIG.SY~.
  EXPECT_NE(s.find("AUTOEXEC.BAT ......... ~UTOEXEC.BA~"), std::string::npos) << s;
  keys("Enter");
  // The marker is awaited without its number, so a wrong exit code fails on the next line with the
  // screen printed.
  s = expectScreen("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;

  // The old text must be untouched and the new line comes last, with no CR LF after it. The /D:
  // name has to be the same here and in AUTOEXEC.BAT, as it ties the extension program to the
  // driver.
  EXPECT_EQ(fileText(hdd() / "CONFIG.SYS"), config + "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX /P:0300 /S:2 /V");
  EXPECT_EQ(fileText(hdd() / "AUTOEXEC.BAT"), autoexec + "C:\\CDROM\\" + extension() + " /D:KORVEX /L:D /V");
  EXPECT_EQ(fileText(hdd() / "~ONFIG.SY~"), config);
  EXPECT_EQ(fileText(hdd() / "~UTOEXEC.BA~"), autoexec);
  expectCopied();
}

TEST_F(InstallInTmux, AFailedInstallEndsWithAnErrorLevel) {
  // Must come before expressToTheCopy(), which starts the installer. The questions up to the copy
  // are the same as in a good install.
  std::filesystem::remove(floppy() / extension());
  expressToTheCopy();
  expectScreen("Installation Error !");
  keys("Enter");
  const std::string s = expectScreen("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-1"), std::string::npos) << s;
}

TEST_F(InstallInTmux, CustomInstallRefusedThenDone) {
  const std::string config = fileText(hdd() / "CONFIG.SYS");
  const std::string autoexec = fileText(hdd() / "AUTOEXEC.BAT");
  startInstaller();
  expectScreen("This program will install the necessary");
  keys("Enter");
  expectScreen("Express Install");
  keys("c");
  std::string s = expectScreen("Custom Install");
  // Custom proposes KORVEX1 where Express writes KORVEX, hence the different /D: name in the lines
  // checked at the end.
  EXPECT_NE(s.find("KORVEX1"), std::string::npos) << s;
  type("300");  // replaces the selected 0300
  keys("Enter");
  // The short port does not stop the dialog: the question still comes, and the refusal follows
  // only once it is answered.
  expectScreen("Ready to begin file transfer and");
  keys("Enter");
  s = expectScreen("Invalid Port Address Specification");
  EXPECT_NE(s.find("Only 4 hexadecimal"), std::string::npos) << s;
  EXPECT_EQ(fileText(hdd() / "CONFIG.SYS"), config) << "refused: nothing changed";
  // No backup either, so the refusal came before any work on the system files.
  EXPECT_FALSE(std::filesystem::exists(hdd() / "~ONFIG.SY~"));
  keys("Enter");
  // A refusal leads back to the menu with the program still running, so the second try happens in
  // the same session.
  expectScreen("Express Install");
  keys("c");
  expectScreen("Custom Install");
  type("0340");
  keys("Enter");
  expectScreen("Ready to begin file transfer and");
  keys("Enter");
  expectScreen("Installation Complete !");
  keys("Enter");
  s = expectScreen("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;

  EXPECT_EQ(fileText(hdd() / "CONFIG.SYS"), config + "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V");
  EXPECT_EQ(fileText(hdd() / "AUTOEXEC.BAT"), autoexec + "C:\\CDROM\\" + extension() + " /D:KORVEX1 /L:D /V");
  EXPECT_EQ(fileText(hdd() / "~ONFIG.SY~"), config);
  expectCopied();
}

TEST_F(InstallInTmux, UpgradeOfTwoDriverLines) {
  // The two lines differ in folder, name, port and options, so each box can be told from the other
  // and a mixed-up parameter would show.
  const std::string first = "DEVICE=C:\\CDROM\\VEL000.SYS /D:KORVEX1 /P:0340 /S:2 /V";
  const std::string second = "DEVICE=C:\\OLD\\VEL000.SYS /D:KORVEX2 /P:0300";
  const std::string config = std::string(kDemoConfig) + first + "\r\n" + second + "\r\n";
  writeText(hdd() / "CONFIG.SYS", config);
  const std::string autoexec = fileText(hdd() / "AUTOEXEC.BAT");
  startInstaller();
  expectScreen("This program will install the necessary");
  keys("Enter");
  expectScreen("Express Install");
  keys("u");
  expectScreen("Ready to perform upgrade now?");
  keys("Enter");
  std::string s = expectScreen("Present CONFIG.SYS line");
  EXPECT_NE(s.find(first), std::string::npos) << s;
  EXPECT_NE(s.find("DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:2 /V"), std::string::npos) << s;
  // No keeps this line as it is and moves on to the next one; it does not end the upgrade.
  keys("n");
  // Awaits the old folder's path, which the first line does not contain, so the first box cannot
  // satisfy it.
  s = expectScreen("C:\\OLD\\VEL000.SYS");
  EXPECT_NE(s.find("DEVICE=C:\\OLD\\VEL001.SYS /D:KORVEX2 /P:0300"), std::string::npos) << s;
  keys("Enter");  // Yes, the default
  // This box reports the CONFIG.SYS step only; the file copy has its own question and its own
  // final box.
  expectScreen("Upgrade Completed !");
  keys("Enter");
  expectScreen("Ready to begin file transfer and");
  keys("Enter");
  s = expectScreen("Upgrade and File Transfer Complete !");
  keys("Enter");
  s = expectScreen("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;

  // The refused line still names VEL000.SYS. In the accepted one only the file name changes:
  // folder, /D: and /P: stay, and no options are added.
  EXPECT_EQ(fileText(hdd() / "CONFIG.SYS"),
            std::string(kDemoConfig) + first + "\r\nDEVICE=C:\\OLD\\VEL001.SYS /D:KORVEX2 /P:0300\r\n");
  // One backup with both old lines, taken from the file as it was before either answer.
  EXPECT_EQ(fileText(hdd() / "~ONFIG.SY~"), config);
  EXPECT_EQ(fileText(hdd() / "AUTOEXEC.BAT"), autoexec) << "an upgrade leaves AUTOEXEC.BAT alone";
  EXPECT_FALSE(std::filesystem::exists(hdd() / "~UTOEXEC.BA~"));
  expectCopied();
}

TEST_F(InstallInTmux, ReadmeWindowOpenedScrolledAndClosed) {
  startInstaller();
  expectScreen("This program will install the necessary");
  keys("Enter");
  expectScreen("Express Install");
  keyAndItsEffect("Escape");  // the Install box closes, the bar stays selected
  keyAndItsEffect("Escape");  // the bar is let go
  // M- is tmux's notation for the Alt key, so this is Alt-O.
  keys("M-o");
  expectScreen("View Readme File");
  keys("r");
  std::string s = expectScreen("Read Me");
  EXPECT_NE(s.find("VELMORA CD-ROM DRIVE - SOFTWARE FOR DOS"), std::string::npos) << s;
  // Shows that the window opens at the top; otherwise finding this text after the page keys would
  // prove nothing.
  EXPECT_EQ(s.find("If the drive is not found"), std::string::npos) << "further down" << s;
  keys("PageDown");  // 16 lines a page
  keys("PageDown");
  s = expectScreen("If the drive is not found");
  EXPECT_EQ(s.find("VELMORA CD-ROM DRIVE - SOFTWARE FOR DOS"), std::string::npos) << "scrolled past" << s;
  for (int i = 0; i < 5; ++i) keys("Right");
  // Five columns take away "If th", five characters. Matching the frame's bar together with the
  // rest shows that the text starts right at the frame.
  s = expectScreen("\u2551e drive is not found");  // "If th" scrolled off, next to the frame
  EXPECT_EQ(s.find("If the drive is not found"), std::string::npos) << "five columns to the right" << s;
  keys("M-F3");
  // Waits for text to go away, so it polls the screen itself: up to 250 rounds of 20 ms, about
  // five seconds. Running out is not an error here; the check below decides.
  for (int i = 0; i < 250 && screen().find("Read Me") != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  s = screen();
  EXPECT_EQ(s.find("Read Me"), std::string::npos) << "closed" << s;
  keys("M-x");
  s = expectScreen("INSTALL-ENDED-");
  // Leaving without having installed anything also ends with 0.
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;
}
