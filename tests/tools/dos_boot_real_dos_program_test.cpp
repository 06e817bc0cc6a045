// The built dos-boot with --dos: the PC under a real DOS kernel and shell,
// lines typed at its prompt, the screen or the transcript printed, and the
// exit code; options and images it cannot use. The cases that start a kernel
// need the boot floppy DOS_BOOT_FLOPPY names and skip without it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "boot_pc.h"
#include "cdrom_sim_program.h"
#include "tests/support/genisoimage.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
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

// A person changing the disc while DOS runs: our program then reports the
// new disc's label and size, through the driver the kernel loaded.
TEST_F(DosBootRealDos, SwappedDiscIsTheOneCdinfoReports) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  pc_.file("hdd/CDINFO.COM", test_support::readFile(std::string(CDROM_BINARY_DIR) + "/cdinfo/CDINFO.COM"));
  const std::string first = pc_.disc({{"ONE.TXT", "first"}}, "FIRST_DISC");
  pc_.file("tree2/TWO.TXT", std::string(300000, 'x'));
  const std::string second = pc_.path("second.iso");
  ASSERT_EQ(test_support::genisoimage(pc_.path("tree2"), "SECOND_DISC", second).exitStatus, 0);
  ProgramRun r = dosBoot("--dos '" + floppy + "' " + pcOption() + " --disc '" + first + "' 'CDINFO /D:KORVEX' '!swap " +
                         second + "' 'CDINFO /D:KORVEX'");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  const size_t swapped = r.out.rfind("C:\\>CDINFO /D:KORVEX");
  ASSERT_NE(swapped, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Volume:  FIRST_DISC\n"), std::string::npos) << r.out;
  const std::string after = r.out.substr(swapped);
  EXPECT_NE(after.find("Volume:  SECOND_DISC\n"), std::string::npos) << r.out;
  // 300,000 bytes take 147 sectors of the disc's 2048-byte sectors, past the
  // first disc's size.
  const test_support::ProgramRun info = test_support::runProgram("isoinfo -d -i '" + second + "'");
  const size_t at = info.out.find("Volume size is: ");
  ASSERT_NE(at, std::string::npos) << info.out;
  const std::string blocks = info.out.substr(at + 16, info.out.find('\n', at) - at - 16);
  EXPECT_NE(after.find("Size:    " + blocks + " sectors\n"), std::string::npos) << r.out;
}

// A session whose PC time runs past the scripted limit runs to its end:
// the limit is for DOS running without waiting for a key. The clock is set
// to midnight first (it starts at this computer's time) so that the time
// DOS tells is the PC's time that passed.
TEST_F(DosBootRealDos, SessionLongerThanThePcTimeLimitRunsToItsEnd) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  ProgramRun r = dosBoot("--dos '" + floppy + "' " + pcOption() + " 'TIME 0:00:00' 'ECHO before' '!wait 150' 'TIME' ''");
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Current time is 12:02:"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

struct LimitCase {
  const char* name;
  const char* options;
  const char* says;
};

class DosBootRealDosLimit : public DosBootRealDos, public ::testing::WithParamInterface<LimitCase> {};

// A run that never waits again: the limit says itself, how long and what
// was typed last, the exit code is the limits' own, and what DOS wrote
// before is in the folder.
TEST_P(DosBootRealDosLimit, NamesItselfAndStillCopiesBack) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  pc_.file("hdd/LOOP.BAT", ":again\r\nGOTO again\r\n");
  ProgramRun r = dosBoot("--dos '" + floppy + "' " + pcOption() + " " + GetParam().options +
                         " 'ECHO kept > C:\\KEPT.TXT' 'LOOP' 'ECHO never'");
  EXPECT_EQ(r.exitStatus, 4) << r.out << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the last line typed: 'LOOP'"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("did not reach"), std::string::npos) << r.err;
  EXPECT_EQ(test_support::readFile(pc_.path("hdd/KEPT.TXT")), "kept \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DosBootRealDosLimit,
    ::testing::Values(LimitCase{"PcTime", "--pc-time-limit 5",
                                "stopped by the PC-time limit: the PC ran 5 s of its time without waiting for a key"},
                      LimitCase{"RealTime", "--pc-time-limit 0 --real-time-limit 6",
                                "stopped by the real-time limit: the run took 6 s of real time"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(DosBootRealDos, OptionsAndImagesItCannotUse) {
  ProgramRun transcript = dosBoot("--transcript " + pcOption());
  EXPECT_EQ(transcript.exitStatus, 2);
  EXPECT_EQ(transcript.err, "dos-boot: --transcript goes with --dos FLOPPY.IMG\n");
  ProgramRun missing = dosBoot("--dos /nonexistent/floppy.img " + pcOption());
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.err, "dos-boot: /nonexistent/floppy.img: no such file\n");
  ProgramRun limit = dosBoot(pcOption() + " --dos x.img --pc-time-limit soon");
  EXPECT_EQ(limit.exitStatus, 2);
  EXPECT_EQ(limit.err, "dos-boot: --pc-time-limit takes SECONDS, a number from 0 to 86400 (0: no limit)\n");
  ProgramRun key = dosBoot(pcOption() + " --dos /nonexistent/floppy.img 'DIR{Entr}'");
  EXPECT_EQ(key.exitStatus, 2);
  EXPECT_EQ(key.err, "dos-boot: DIR{Entr}: no key is named {Entr} (dos-boot --help lists the names)\n");
  ProgramRun noValue = dosBoot(pcOption() + " --dos");
  EXPECT_EQ(noValue.exitStatus, 2);
  EXPECT_NE(noValue.err.find("--dos needs a value"), std::string::npos) << noValue.err;
}

// Input dos-boot --dos cannot use, each refused in one line, exit code 2,
// before anything runs: floppy images cut, empty, foreign or no file, a FIFO
// as the floppy or the disc, a description with no C: to start from.
TEST_F(DosBootRealDos, BadInputIsOneLineAndExitCodeTwo) {
  const std::string floppy = bootFloppy();
  if (floppy.empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  const std::string whole = test_support::readFile(floppy);
  pc_.file("cut.img", whole.substr(0, 50000));
  pc_.file("empty.img", "");
  pc_.file("text.img", std::string(4096, 'x'));
  pc_.file("empty.toml", "");
  ASSERT_EQ(::mkfifo(pc_.path("fifo.img").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(pc_.path("fifo.iso").c_str(), 0644), 0);
  const std::string q = "'" + floppy + "' ";
  const struct {
    std::string args, err;
  } cases[] = {
      {"--dos '" + pc_.path("cut.img") + "' " + pcOption(),
       pc_.path("cut.img") + ": not a DOS boot floppy, or a damaged one: cut short: 50000 bytes, where its file system takes 1474560"},
      {"--dos '" + pc_.path("empty.img") + "' " + pcOption(), pc_.path("empty.img") + ": an empty file, not a DOS boot floppy image"},
      {"--dos '" + pc_.path("text.img") + "' " + pcOption(),
       pc_.path("text.img") + ": not a DOS boot floppy, or a damaged one: not a FAT file system: its boot sector gives sectors of 30840 bytes"},
      {"--dos '" + pc_.path("fifo.img") + "' " + pcOption(), pc_.path("fifo.img") + ": a FIFO, not a regular file"},
      {"--dos /dev/null " + pcOption(), "/dev/null: a character device, not a regular file"},
      {"--dos '" + pc_.path("hdd") + "' " + pcOption(), pc_.path("hdd") + ": a folder, not a regular file"},
      {"--dos " + q + pcOption() + " --disc '" + pc_.path("fifo.iso") + "'", pc_.path("fifo.iso") + " is a FIFO, not a regular file"},
      {"--dos " + q + "--pc '" + pc_.path("empty.toml") + "'",
       pc_.path("empty.toml") + ": the PC has no drive C: with a folder, so there is no C:\\CONFIG.SYS or C:\\AUTOEXEC.BAT to start from"},
  };
  for (const auto& c : cases) {
    ProgramRun r = dosBoot(c.args + " VER");
    EXPECT_EQ(r.exitStatus, 2) << c.args;
    EXPECT_EQ(r.err, "dos-boot: " + c.err + "\n") << c.args;
  }
}

}  // namespace
