// `install --help`: the usage, what each argument means and what a PC
// description holds, on standard output with exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/demo_pc.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramRun;

ProgramRun install(const std::string& args) {
  return test_support::runProgram(std::string(CDROM_BINARY_DIR) + "/install/install " + args);
}

TEST(InstallUsage, HelpExplainsTheArgumentsAndThePcDescription) {
  for (const char* asked : {"--help", "-h", "--pc nowhere.toml --help"}) {
    ProgramRun r = install(asked);
    EXPECT_EQ(r.exitStatus, 0) << asked;
    EXPECT_EQ(r.out.rfind("usage: install --pc PC.toml [A:\\INSTALL.EXE]\n", 0), 0u) << asked << "\n" << r.out;
    for (const char* key : {"--pc PC.toml", "CDROM_DOS_PC", "[dos]", "version =", "lastdrive =", "[drives.A]",
                            "folder =", "free_bytes =", "failing_reads =", "[card]", "port =", "mode ="})
      EXPECT_NE(r.out.find(key), std::string::npos) << asked << ": " << key;
  }
}

TEST(InstallUsage, NoPcStillPointsToTheHelp) {
  ProgramRun r = install("");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "") << "the complaint goes to standard error";
  EXPECT_NE(r.err.find("(install --help says more)"), std::string::npos) << r.err;
}

}  // namespace

namespace {

TEST(InstallUsage, HelpListsEveryOptionAndEveryKeyOfADescription) {
  const ProgramRun r = install("--help");
  for (const char* key : {"--pc", "--as", "--help", "[dos]", "version =", "lastdrive =", "in_use =", "current_drive =",
                          "program =", "real_time_waits =", "[drives.A]", "folder =", "free_bytes =", "total_bytes =",
                          "not_ready =", "failing_reads =", "reads_before_failure =", "failing_writes =",
                          "writes_before_failure =", "critical_error =", "[card]", "port =", "mode =",
                          "address_bits =", "drive =", "dma =", "[[cards]]"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}

TEST(InstallUsage, AnUnknownOptionIsNamed) {
  const ProgramRun r = install("--bogus");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("install: unknown option --bogus"), std::string::npos) << r.err;
}

TEST(InstallUsage, InputThatIsNoTerminalIsRefusedAtOnce) {
  test_support::ScratchFolder folder("install-no-terminal");
  const std::string pc = folder.path().string() + "/pc";
  test_support::copyDemoPc(pc);
  const ProgramRun r = install("--pc " + test_support::quoted(pc + "/pc.toml") + " </dev/null");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("standard input is not a terminal"), std::string::npos) << r.err;
}

TEST(InstallUsage, TheShippedDemoPcIsRefusedAndStaysAsItIs) {
  const std::string demo = std::string(CDROM_SOURCE_DIR) + "/install/demo";
  const std::string before = test_support::readFile(demo + "/hdd/CONFIG.SYS");
  const ProgramRun r = install("--pc " + test_support::quoted(demo + "/pc.toml"));
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("is the demo PC as shipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("./run demo install"), std::string::npos) << r.err;
  EXPECT_EQ(test_support::readFile(demo + "/hdd/CONFIG.SYS"), before);
  EXPECT_FALSE(std::filesystem::exists(demo + "/hdd/CDROM"));
}

}  // namespace

TEST(InstallUsage, ADescriptionWithoutTheProgramsDriveSaysWhichDrive) {
  test_support::ScratchFolder folder("install-no-floppy");
  const std::string pc = folder.path().string() + "/empty.toml";
  test_support::writeFile(pc, "");
  const ProgramRun r = install("--pc " + test_support::quoted(pc) + " </dev/null");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("install: " + pc + " describes no drive A:, where the program A:\\INSTALL.EXE would be\n"),
            std::string::npos)
      << r.err;
}
