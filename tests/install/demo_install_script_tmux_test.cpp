// `./run demo install` in a real terminal, as a person goes through it: the
// installer's Express install on the script's scratch PC, then the DOS
// prompt of the installed PC, and what the script says when that ends.
#include <cstdlib>
#include <string>

#include "tmux_session.h"

namespace {

using install_test::TmuxDemoPc;
namespace fs = std::filesystem;

class DemoInstallScript : public TmuxDemoPc {
 protected:
  // The scripts and the demo PC in a tree of the test's own, so that the
  // scratch PC the script keeps lies there too; A: comes from the build.
  void SetUp() override {
    TmuxDemoPc::SetUp();
    if (HasFatalFailure()) return;
    tree_ = root_ / "tree";
    fs::create_directories(tree_ / "scripts");
    fs::create_directories(tree_ / "install");
    for (const char* script : {"demo-install.sh", "demo-boot.sh"})
      fs::copy(fs::path(CDROM_SOURCE_DIR) / "scripts" / script, tree_ / "scripts" / script);
    fs::copy(root_ / "pc", tree_ / "install/demo", fs::copy_options::recursive);
    fs::remove_all(tree_ / "install/demo/floppy");
  }
  fs::path demoPc() const { return tree_ / "install/demo"; }

  // The script in a terminal; `installer` stands for the installer (its
  // own by default), and `dosFloppy`, when given, is the real DOS it goes on to.
  void startScript(const std::string& installer = (fs::path(CDROM_BINARY_DIR) / "install/install").string(),
                   const std::string& dosFloppy = "") {
    const fs::path build = CDROM_BINARY_DIR;
    const std::string command = "cd " + test_support::quoted(tree_.string()) +
                                " && INSTALL_PROGRAM=" + test_support::quoted(installer) +
                                " DOS_BOOT=" + test_support::quoted((build / "tools/dos-boot").string()) +
                                " DIST_FLOPPY=" + test_support::quoted(test_support::builtDistributionDisk().string()) +
                                " DOS_BOOT_FLOPPY=" + test_support::quoted(dosFloppy) +  // empty: no real DOS
                                " scripts/demo-install.sh; echo DEMO-ENDED-$?; sleep 60";
    const test_support::ProgramRun started =
        tmux("new-session -d -s " + session_ + " -x 80 -y 25 " + test_support::quoted(command));
    ASSERT_EQ(started.exitStatus, 0) << started.err;
  }
  void expressInstall() {
    expectScreen("This program will install the necessary");
    keys("Enter");
    expectScreen("Express Install");
    keys("e");
    expectScreen("Ready to begin file transfer and");
    keys("Enter");
    // The copy under a real DOS takes the emulated PC's time: longer in a
    // sanitizer build.
    expectScreen("Installation Complete !", 120);
    keys("Enter");
  }
  // After dos-boot's own start-up has ended: the installed PC under the real
  // kernel, where the extension program itself gives the drive its letter
  // (dos-boot's start-up said so under the program's name) and a folder of
  // the demo disc is listed through it; then Ctrl-D ends that PC too.
  void realDosListsTheDisc() {
    std::string s;
    for (int i = 0; i < 750; ++i) {
      s = screen();
      if (s.find("Drive D: = Driver KORVEX") != std::string::npos && s.find("- CD-ROM Extensions") == std::string::npos &&
          s.find("\nC:\\>") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(s.find("- CD-ROM Extensions"), std::string::npos) << "the real DOS never started\n" << s;
    EXPECT_NE(s.find("Device Name        : KORVEX"), std::string::npos) << s;
    say("DIR D:\\DOCS", "DATA     BIN");
    keys("C-d");
  }
  void say(const std::string& line, const std::string& answer) {
    type(line);
    keys("Enter");
    expectScreen(answer);
  }

  fs::path tree_;
};

const char* const kNoDrive = "did not bring up its CD-ROM drive";

// The DOS boot floppy the real-DOS runs take, or "" (the test skips).
std::string dosBootFloppy() {
  const char* floppy = std::getenv("DOS_BOOT_FLOPPY");
  return floppy != nullptr && fs::is_regular_file(floppy) ? floppy : "";
}

// A command that fails at the prompt is no failure of the drive.
TEST_F(DemoInstallScript, APromptCommandThatFailsIsNotADriveThatFailed) {
  startScript();
  expressInstall();
  std::string s = expectScreen("D:\\>");
  EXPECT_NE(s.find("Drive D: = Driver"), std::string::npos) << s;
  say("eject", "tray opening");
  say("dir", "Not ready reading drive D");
  say("close", "tray closing");
  type("exit");
  keys("Enter");
  s = expectScreen("DEMO-ENDED-");
  EXPECT_NE(s.find("DEMO-ENDED-0"), std::string::npos) << s;
  EXPECT_EQ(s.find(kNoDrive), std::string::npos) << s;
}

// Installed, and then the card jumpered to another port than the driver
// line names: at the next start the driver does not stay, the drive gets
// no letter, and the script says so.
TEST_F(DemoInstallScript, ADriveWithoutALetterIsSaid) {
  startScript();
  expressInstall();
  expectScreen("D:\\>");
  type("exit");
  keys("Enter");
  expectScreen("DEMO-ENDED-0");

  const fs::path description = tree_ / "scratch/demo-pc/pc.toml";
  std::string text = fileText(description);
  const std::string card = "port = 0x300";
  ASSERT_NE(text.find(card), std::string::npos) << description;
  writeText(description, text.replace(text.find(card), card.size(), "port = 0x340"));
  session_ += "-again";  // a second terminal on the same tmux server
  startScript("/bin/true");  // the installer left at once
  std::string s = expectScreen("DEMO-ENDED-");
  EXPECT_NE(s.find("Drive not ready, aborting installation"), std::string::npos) << s;
  EXPECT_NE(s.find(kNoDrive), std::string::npos) << s;
}

// With a real DOS and no INSTALL.EXE on the disk, the installer runs on
// Linux as ever; the installed PC then starts under dos-boot's own start-up
// and after it under the real kernel, where the installed AUTOEXEC.BAT line
// runs the disk's entry 1 itself.
TEST_F(DemoInstallScript, ARealDosStartsTheInstalledPcAfterTheInstall) {
  const std::string floppy = dosBootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  if (fs::exists(test_support::builtDistributionDisk() / "INSTALL.EXE"))
    GTEST_SKIP() << "the disk carries INSTALL.EXE, which the real DOS runs instead";
  startScript((fs::path(CDROM_BINARY_DIR) / "install/install").string(), floppy);
  expressInstall();
  expectScreen("D:\\>");
  type("exit");
  keys("Enter");
  realDosListsTheDisc();
  const std::string s = expectScreen("DEMO-ENDED-");
  EXPECT_NE(s.find("DEMO-ENDED-0"), std::string::npos) << s;
}

// With a real DOS and INSTALL.EXE on the disk, the installer is that DOS
// program, typed at the real kernel's C:\> prompt; what it wrote is what
// the installed PC then starts with.
TEST_F(DemoInstallScript, ARealDosRunsTheDisksInstallExe) {
  const std::string floppy = dosBootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  if (!fs::exists(test_support::builtDistributionDisk() / "INSTALL.EXE"))
    GTEST_SKIP() << "the disk carries no INSTALL.EXE yet (target install_exe)";
  startScript("/bin/false", floppy);  // the Linux installer is not the one that runs
  expectScreen("Press Enter to start the PC.");
  keys("Enter");
  const char* const kDosPrompt = "\nC:\\>";  // at a line's start, unlike the script's words about it
  expectScreen(kDosPrompt);
  type("A:\\INSTALL");
  keys("Enter");
  expressInstall();
  expectScreen(kDosPrompt);
  keys("C-d");
  std::string s = expectScreen("D:\\>");
  EXPECT_NE(s.find("Drive D: = Driver KORVEX"), std::string::npos) << s;
  EXPECT_NE(fileText(tree_ / "scratch/demo-pc/hdd/CONFIG.SYS").find("DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX"),
            std::string::npos);
  type("exit");
  keys("Enter");
  realDosListsTheDisc();
  s = expectScreen("DEMO-ENDED-");
  EXPECT_NE(s.find("DEMO-ENDED-0"), std::string::npos) << s;
}

}  // namespace
