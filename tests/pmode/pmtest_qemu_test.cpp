// PMTEST.EXE on a second, independent PC: QEMU's 486 under the same DOS
// kernel. A 486 has no cmov or other later instruction, so the program
// running to its end shows that the image holds none; and a fault is
// reported there as on the simulated PC. Skips without QEMU, mtools or the
// boot floppy.
#include <gtest/gtest.h>

#include <string>

#include "pmode_pc.h"
#include "tests/support/qemu_pc.h"

namespace pmodetest {
namespace {

class PmtestQemu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    if (!test_support::QemuPc::missing().empty()) GTEST_SKIP() << test_support::QemuPc::missing();
    ASSERT_EQ(pc_.boot(bootFloppy(), {kPmtestFile}), "");
    pc_.typeLine("B:");
  }
  test_support::QemuPc pc_;
};

TEST_F(PmtestQemu, RunsToItsEndOnA486AndWritesItsFile) {
  pc_.typeLine("PMTEST /FILE:B:\\QEMU.OUT /EXIT:3");
  pc_.typeLine("IF ERRORLEVEL 3 ECHO level three");
  const std::string s = pc_.waitFor("\nlevel three");
  EXPECT_TRUE(contains(s, "\nconstructors: constructed 42\n")) << s;
  EXPECT_TRUE(contains(s, "\nargv[0]: B:\\PMTEST.EXE\n")) << s;
  EXPECT_TRUE(contains(s, "\nheap: sorted yes, 37 keys, key5=54\n")) << s;
  EXPECT_TRUE(contains(s, "\nfile B:\\QEMU.OUT: written\n")) << s;
  EXPECT_TRUE(contains(s, "\nlevel three")) << s;
  pc_.stop();
  EXPECT_EQ(pc_.fileOnB("QEMU.OUT"), "written in protected mode\r\n");
}

TEST_F(PmtestQemu, AFaultIsReportedAndDosGoesOn) {
  pc_.typeLine("PMTEST /FAULT:GP");
  pc_.typeLine("IF ERRORLEVEL 255 ECHO level 255");
  const std::string s = pc_.waitFor("\nlevel 255");
  EXPECT_TRUE(contains(s, "\nException 0D at 0008:")) << s;
  EXPECT_TRUE(contains(s, "\nlevel 255")) << s;
}

}  // namespace
}  // namespace pmodetest
