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
