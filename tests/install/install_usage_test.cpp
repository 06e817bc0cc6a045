// `install --help`: the usage, what each argument means and what a PC
// description holds, on standard output with exit code 0.
#include <gtest/gtest.h>

#include <string>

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
