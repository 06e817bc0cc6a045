// The boot suite's own fixtures leave nothing in the temporary directory:
// its parameterised cases, whose names hold a '/', run again in a process
// of their own with a TMPDIR of their own, which must be empty afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace boot {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFilesTest, ParameterisedCasesLeaveNothingInTmpdir) {
  const test_support::ScratchFolder outer("boot-tmpdir");
  const fs::path tmpdir = outer.path() / "tmp";
  fs::create_directories(tmpdir);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const test_support::ProgramRun run = test_support::runProgram(
      "TMPDIR=" + test_support::quoted(tmpdir.string()) + " " + test_support::quoted(self) +
      " --gtest_filter='*DriveImagesTest*:*RealDosTransferTest*'");
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  std::string left;
  for (const fs::directory_entry& e : fs::directory_iterator(tmpdir)) left += " " + e.path().filename().string();
  EXPECT_EQ(left, "") << "left in TMPDIR";
}

}  // namespace
}  // namespace boot
