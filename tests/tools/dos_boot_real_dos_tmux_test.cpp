// dos-boot --dos at a person's terminal (tmux): the DOS screen on the
// terminal's alternate screen with its colours and code page 437 as UTF-8,
// what the terminal showed before and its scrollback left alone, a session
// left idle for a while in the PC's time then typed into, Ctrl-] with a
// command to the PC (a disc swapped, then seen by our program), and the
// terminal sane, with its prompt on a line of its own, after every way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "boot_pc.h"
#include "tests/support/genisoimage.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tmux_terminal.h"

namespace {

using boottest::BootPc;

std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path && std::filesystem::is_regular_file(path) ? path : "";
}

constexpr int kLinesBefore = 40;  // more than the terminal's height: some go to the scrollback

class RealDosTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy_ = bootFloppy();
    if (floppy_.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    if (!test_support::haveProgram("tmux")) GTEST_SKIP() << "tmux is missing: apt-get install -y tmux";
    pc_.config({boottest::kDriverLine});
    pc_.autoexec({"@ECHO OFF"});
    pc_.file("hdd/CDINFO.COM", test_support::readFile(std::string(CDROM_BINARY_DIR) + "/cdinfo/CDINFO.COM"));
    pc_.file("hdd/LOOP.BAT", ":again\r\nGOTO again\r\n");
    // Says it reads a key, reads one, says HANGING, then never looks at the
    // keyboard again: mov dx,0114h / mov ah,9 / int 21h / mov ah,0 / int 16h
    // / mov dx,0125h / mov ah,9 / int 21h / jmp $
    constexpr char kHang[] = "\xBA\x14\x01\xB4\x09\xCD\x21\xB4\x00\xCD\x16\xBA\x25\x01\xB4\x09\xCD\x21\xEB\xFE";
    const std::string hang(kHang, sizeof kHang - 1);
    pc_.file("hdd/HANG.COM", hang + "HANG reads a key$" + "HANGING$");
    pc_.file("hdd/HALT.COM", std::string("\xFA\xF4", 2));  // cli / hlt: the processor stops
    pc_.file("hdd/BOX.TXT", "\xC9\xCD\xBB \x03\r\n");        // a box corner, a line, a heart
    pc_.writeDescription();
  }

  // dos-boot in a terminal of 80 x 30, after lines of the terminal's own; a
  // line naming its exit code and the terminal's echo and line editing after it.
  void start(const std::string& options) {
    const std::string script = pc_.path("session.sh");
    pc_.file("session.sh", "for i in $(seq 1 " + std::to_string(kLinesBefore) + "); do echo \"before $i\"; done\n" +
                               std::string(CDROM_BINARY_DIR) + "/tools/dos-boot --dos " + test_support::quoted(floppy_) +
                               " --pc " + test_support::quoted(pc_.description()) + " " + options +
                               "\necho \"DOS-BOOT-ENDED-$?\"\nstty -a | tr ' ' '\\n' | grep -x -e '-\\?icanon' -e '-\\?echo' | tr '\\n' ' '; echo\nsleep 60\n");
    // bash, as a person's shell: a Ctrl-C that dos-boot handles does not end it.
    ASSERT_EQ(terminal_.startInTerminal("bash " + test_support::quoted(script), 80, 30).exitStatus, 0);
    terminal_.expectScreen("C:\\>");
  }
  // The end: the exit code, the terminal's settings back, and every line the
  // terminal showed before still there, in the scrollback, in order.
  void expectEnded(int exitCode) {
    const std::string ended = "DOS-BOOT-ENDED-" + std::to_string(exitCode) + "\nicanon echo\n";
    const std::string screen = terminal_.expectScreen(ended);
    EXPECT_NE(screen.find("\n" + ended), std::string::npos) << "not on a line of its own:\n" << screen;
    const std::string all = terminal_.history();
    std::string before;
    for (int i = 1; i <= kLinesBefore; ++i) before += "before " + std::to_string(i) + "\n";
    EXPECT_NE(all.find(before), std::string::npos) << all;
  }

  std::string floppy_;
  BootPc pc_;
  test_support::TmuxTerminal terminal_{"dos-boot-terminal"};
};

// Idle for 200 s of the PC's time, then typed into; a disc swapped at the
// Ctrl-] prompt and then seen by our program; the screen in its colours.
TEST_F(RealDosTerminal, IdleSessionTakesKeysAndACommandToThePc) {
  const std::string first = pc_.disc({{"ONE.TXT", "first"}}, "FIRST_DISC");
  pc_.file("tree2/TWO.TXT", "second");
  const std::string second = pc_.path("second.iso");
  ASSERT_EQ(test_support::genisoimage(pc_.path("tree2"), "SECOND_DISC", second).exitStatus, 0);
  start("--disc " + test_support::quoted(first));
  EXPECT_EQ(terminal_.screen().find("before"), std::string::npos) << "the DOS screen is on the alternate screen";
  // Midnight first: the clock starts at this computer's time.
  terminal_.type("TIME 0:00:00");
  terminal_.keys("Enter");
  terminal_.keys("C-]");
  terminal_.expectScreen("PC>");
  terminal_.type("wait 200");
  terminal_.keys("Enter");
  terminal_.type("TIME");
  terminal_.keys("Enter");
  terminal_.expectScreen("Current time is 12:03:");
  terminal_.keys("Enter");
  terminal_.keys("C-]");
  terminal_.expectScreen("PC>");
  terminal_.type("swap " + second);
  terminal_.keys("Enter");
  terminal_.type("CDINFO /D:KORVEX");
  terminal_.keys("Enter");
  terminal_.expectScreen("Volume:  SECOND_DISC");
  terminal_.type("TYPE BOX.TXT");
  terminal_.keys("Enter");
  terminal_.expectScreen("╔═╗ ♥");
  // DOS's grey on black as the terminal's colours.
  EXPECT_NE(terminal_.colouredScreen().find("\x1b[37m\x1b[40m"), std::string::npos) << terminal_.colouredScreen();
  terminal_.keys("C-d");
  expectEnded(0);
}

struct WayOut {
  const char* name;
  const char* options;
  const char* typed;  // at the prompt, before the keys that end it
  // What the screen shows ("" anything), then the key (tmux's name) pressed.
  std::vector<std::pair<const char*, const char*>> keys;
  int exitCode;
};

class RealDosTerminalWayOut : public RealDosTerminal, public ::testing::WithParamInterface<WayOut> {};

TEST_P(RealDosTerminalWayOut, LeavesTheTerminalSane) {
  start(GetParam().options);
  if (GetParam().typed[0]) {
    terminal_.type(GetParam().typed);
    terminal_.keys("Enter");
  }
  for (const auto& [shown, key] : GetParam().keys) {
    if (shown[0]) terminal_.expectScreen(shown);
    terminal_.keys(key);
  }
  expectEnded(GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RealDosTerminalWayOut,
    ::testing::Values(WayOut{"CtrlDAtThePrompt", "", "", {{"", "C-d"}}, 0},
                      WayOut{"CtrlDWhileDosWorks", "", "TYPE NUL", {{"C:\\>TYPE NUL", "C-d"}}, 0},
                      // HANG takes the first Ctrl-C as its key; DOS never takes
                      // the second, which the third then makes a stop.
                      WayOut{"CtrlCWhereDosNeverLooks", "", "HANG",
                             {{"HANG reads a key", "C-c"}, {"HANGING", "C-c"}, {"Ctrl-C once more", "C-c"}}, 130},
                      WayOut{"PcTimeLimit", "--pc-time-limit 2", "LOOP", {}, 4},
                      WayOut{"PcStops", "", "HALT", {}, 1}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
