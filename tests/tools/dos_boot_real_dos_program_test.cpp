// The built dos-boot with --dos: the PC under a real DOS kernel and shell,
// lines typed at its prompt, the screen or the transcript printed, and the
// exit code; options and images it cannot use. The cases that start a kernel
// need the boot floppy DOS_BOOT_FLOPPY names and skip without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "boot_pc.h"
#include "cdrom_sim_program.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux_terminal.h"

namespace {

using boottest::BootPc;
using toolstest::ProgramRun;

ProgramRun dosBoot(const std::string& args, const std::string& input = "") {
  return toolstest::runBuiltProgram("tools/dos-boot", args, input);
}

std::string bootFloppy() {
  const char* path = std::getenv("DOS_BOOT_FLOPPY");
  return path && std::filesystem::is_regular_file(path) ? path : "";
}

class DosBootRealDos : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.config({boottest::kDriverLine});
    pc_.autoexec({"@ECHO OFF"});
    pc_.writeDescription();
  }
  std::string pcOption() const { return "--pc '" + pc_.description() + "'"; }
  BootPc pc_;
};

TEST_F(DosBootRealDos, LinesAreTypedAtThePromptAndTheScreenIsPrinted) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  ProgramRun r = dosBoot("--dos '" + floppy + "' " + pcOption() + " 'ECHO typed at the prompt'");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("C:\\>ECHO typed at the prompt\ntyped at the prompt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Device Name        : KORVEX\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(DosBootRealDos, TranscriptKeepsWhatScrolledAway) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  ProgramRun r = dosBoot("--dos '" + floppy + "' --transcript " + pcOption(), "");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("FreeDOS kernel"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Velmora CD-ROM Device Driver"), std::string::npos) << r.out;
}

// At a terminal the person's keys reach DOS one by one, as they are
// pressed: DOS echoes and edits the line itself, and Ctrl-D ends the run.
TEST_F(DosBootRealDos, AtATerminalEachKeyReachesDosAsItIsPressed) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  if (!test_support::haveProgram("tmux")) GTEST_SKIP() << "tmux is missing: apt-get install -y tmux";
  test_support::TmuxTerminal terminal("dos-boot-keys");
  const std::string command = std::string(CDROM_BINARY_DIR) + "/tools/dos-boot --dos " +
                              test_support::quoted(floppy) + " " + pcOption() + "; echo DOS-BOOT-ENDED-$?; sleep 60";
  ASSERT_EQ(terminal.startInTerminal(command, 80, 25).exitStatus, 0);
  terminal.expectScreen("C:\\>");
  // Typed without Enter: on the prompt's line as DOS echoes it, the
  // mistake rubbed out with Backspace.
  terminal.keys("'ECHO at onnce' BSpace BSpace BSpace 'ce'");
  terminal.expectScreen("C:\\>ECHO at once\n");
  terminal.keys("Enter");
  terminal.expectScreen("C:\\>ECHO at once\nat once\n");
  terminal.keys("C-d");
  terminal.expectScreen("DOS-BOOT-ENDED-0");
}

TEST_F(DosBootRealDos, OptionsAndImagesItCannotUse) {
  ProgramRun transcript = dosBoot("--transcript " + pcOption());
  EXPECT_EQ(transcript.exitStatus, 2);
  EXPECT_EQ(transcript.err, "dos-boot: --transcript goes with --dos FLOPPY.IMG\n");
  ProgramRun missing = dosBoot("--dos /nonexistent/floppy.img " + pcOption());
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.err, "dos-boot: /nonexistent/floppy.img: no such file\n");
  ProgramRun noValue = dosBoot(pcOption() + " --dos");
  EXPECT_EQ(noValue.exitStatus, 2);
  EXPECT_NE(noValue.err.find("--dos needs a value"), std::string::npos) << noValue.err;
}

}  // namespace
