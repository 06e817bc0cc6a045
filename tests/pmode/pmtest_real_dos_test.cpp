// PMTEST.EXE, our protected-mode test program, under the real DOS kernel on
// the simulated PC: its static constructors, heap and containers, its
// arguments, a file it writes through DOS, a key it reads through the BIOS,
// text it writes straight into the screen, its error level, DOS's
// critical-error interrupt, a file longer than the transfer buffer through
// the installer's DOS layer; and a fault in protected mode reported with its
// number and address, the program ended with the runtime's error level and
// DOS going on.
#include <gtest/gtest.h>

#include <string>

#include "pmode/real_call.h"
#include "pmode_pc.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_folder.h"

namespace pmodetest {
namespace {

class PmtestRealDos : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  PmodePc pc_;
};

TEST_F(PmtestRealDos, RunsWritesAFileAndEndsWithItsErrorLevel) {
  ASSERT_EQ(pc_.run({"PMTEST one two /FILE:C:\\PMTEST.OUT /EXIT:7", "IF ERRORLEVEL 8 ECHO level above seven",
                     "IF ERRORLEVEL 7 ECHO level seven"}),
            "")
      << pc_.transcript();
  const std::string& t = pc_.transcript();
  EXPECT_TRUE(contains(t, "PMTEST: protected mode\r\nconstructors: constructed 42\r\n")) << t;
  EXPECT_TRUE(contains(t, "argv[0]: C:\\PMTEST.EXE\r\narguments: 4\r\nargv[1]: ONE\r\nargv[2]: TWO\r\n")) << t;
  EXPECT_TRUE(contains(t, "heap: sorted yes, 37 keys, key5=54\r\n")) << t;
  EXPECT_TRUE(contains(t, "file C:\\PMTEST.OUT: written\r\n")) << t;
  EXPECT_TRUE(contains(t, "PMTEST: done, error level 7\r\n")) << t;
  EXPECT_TRUE(contains(t, "\nlevel seven")) << t;
  EXPECT_FALSE(contains(t, "\nlevel above seven")) << t;
  EXPECT_EQ(test_support::readFile(pc_.cFolder() / "PMTEST.OUT"), "written in protected mode\r\n");
}

// A file longer than the 32 KB transfer buffer, in one write and one read
// through the installer's DOS layer: each goes to DOS in pieces of the
// buffer, and every byte lands where it belongs.
TEST_F(PmtestRealDos, ALongReadAndWriteGoThroughTheTransferBufferInPieces) {
  ASSERT_EQ(pc_.run({"PMTEST /BIGFILE:C:\\BIG.DAT"}), "") << pc_.transcript();
  const uint32_t bytes = 2 * pmode::kTransferBytes + 1234;
  EXPECT_TRUE(contains(pc_.transcript(), "big file C:\\BIG.DAT: " + std::to_string(bytes) + " bytes written, " +
                                             std::to_string(bytes) + " read back, the same\r\n"))
      << pc_.transcript();
  std::string expected(bytes, '\0');
  for (uint32_t i = 0; i < bytes; ++i) expected[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
  EXPECT_TRUE(test_support::readFile(pc_.cFolder() / "BIG.DAT") == expected) << "the file's bytes on the host";
}

TEST_F(PmtestRealDos, ReadsAKeyAndWritesTheScreenWithAttributes) {
  ASSERT_EQ(pc_.run({"PMTEST /KEY", "k"}), "") << pc_.transcript();
  EXPECT_TRUE(contains(pc_.transcript(), "key: k (scan 25)\r\n")) << pc_.transcript();
  const std::string line = "PMTEST wrote this line into B800 in yellow on blue";
  const std::vector<std::string> rows = pc_.screenLines();
  int row = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (rows[i] == line) row = i;
  ASSERT_GE(row, 0) << "not on the screen: " << line;
  for (int column = 0; column < static_cast<int>(line.size()); ++column) EXPECT_EQ(pc_.attributeAt(row, column), 0x1E) << column;
}

// The critical-error interrupt called as DOS calls it: failed without a handler,
// answered by the program's handler in protected mode, which can make a
// real-mode call of its own meanwhile.
TEST_F(PmtestRealDos, TheCriticalErrorInterruptReachesTheProgramsHandler) {
  ASSERT_EQ(pc_.run({"PMTEST /CRITICAL"}), "") << pc_.transcript();
  const std::string& t = pc_.transcript();
  EXPECT_TRUE(contains(t, "critical error, no handler: answer 3\r\n")) << t;
  EXPECT_TRUE(contains(t, "!\r\ncritical error, handler: answer 1, DI=0002 AX=1A02 BP=1234 SI=5678, nested call made\r\n"))
      << t;
}

struct FaultCase {
  const char* name;
  const char* option;
  const char* report;  // the start of the line the runtime prints
};

class PmtestFault : public PmtestRealDos, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PmtestFault, IsReportedAndEndsTheProgramWithTheExceptionLevel) {
  ASSERT_EQ(pc_.run({std::string("PMTEST ") + GetParam().option, "IF ERRORLEVEL 255 ECHO level 255", "ECHO DOS goes on"}), "")
      << pc_.transcript();
  static_assert(pmode::kExceptionLevel == 255, "the batch line above tests for it");
  const std::string& t = pc_.transcript();
  const size_t at = t.find(GetParam().report);
  ASSERT_NE(at, std::string::npos) << t;
  // "Exception 0D at 0008:0000XXXX": the program's code selector, an offset in its image.
  const std::string eip = t.substr(at + std::string(GetParam().report).size(), 8);
  EXPECT_EQ(eip.size(), 8u);
  EXPECT_EQ(eip.find_first_not_of("0123456789ABCDEF"), std::string::npos) << eip;
  EXPECT_FALSE(contains(t, "PMTEST: done")) << t;
  EXPECT_TRUE(contains(t, "\nlevel 255")) << t;
  EXPECT_TRUE(contains(t, "\nDOS goes on")) << t;
}

INSTANTIATE_TEST_SUITE_P(Faults, PmtestFault,
                         ::testing::Values(FaultCase{"GeneralProtection", "/FAULT:GP", "Exception 0D at 0008:"},
                                           FaultCase{"DivideError", "/FAULT:DIV", "Exception 00 at 0008:"}),
                         test_support::namedBy(&FaultCase::name));

}  // namespace
}  // namespace pmodetest
