// PMTEST.EXE on a second, independent PC: QEMU's 486 under the same DOS
// kernel. A 486 has no cmov or other later instruction, so the program
// running to its end shows that the image holds none; the timer's hardware
// interrupt goes on (taken in real mode between the program's calls); a fault is reported
// there as on the simulated PC, and DOS's own critical error reaches the
// program's handler; and with the processor in virtual 8086 mode
// (our V86RUN.COM, a small monitor, runs it there) the stub refuses to start
// and names the cause. Skips without QEMU, mtools or the boot floppy.
#include <gtest/gtest.h>

#include <string>

#include "pmode/real_call.h"
#include "pmode_pc.h"
#include "tests/support/qemu_pc.h"

namespace pmodetest {
namespace {

class PmtestQemu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
    const support::Result<void> qemu = test_support::QemuPc::available();
    if (!qemu.ok()) GTEST_SKIP() << qemu.error();
    const support::Result<void> booted = pc_.boot(bootFloppy(), {kPmtestFile, kV86RunFile});
    ASSERT_TRUE(booted.ok()) << booted.error();
    pc_.typeLine("B:");
  }
  test_support::QemuPc pc_;
};

TEST_F(PmtestQemu, RunsToItsEndOnA486AndWritesItsFile) {
  pc_.typeLine("PMTEST /TICKS /FILE:B:\\QEMU.OUT /EXIT:3");
  pc_.typeLine("IF ERRORLEVEL 3 ECHO level three");
  const std::string s = pc_.waitFor("\nlevel three");
  EXPECT_TRUE(contains(s, "\nconstructors: constructed 42\n")) << s;
  EXPECT_TRUE(contains(s, "\nargv[0]: B:\\PMTEST.EXE\n")) << s;
  EXPECT_TRUE(contains(s, "\nheap: sorted yes, 37 keys, key5=54\n")) << s;
  EXPECT_TRUE(contains(s, "\ntimer ticks: advanced\n")) << s;  // the timer's interrupt taken in real mode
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

// A: with no disk in it: DOS's own critical error reaches the program's
// handler in protected mode, whose "fail" fails the call.
TEST_F(PmtestQemu, ACriticalErrorOfDosReachesTheHandler) {
  pc_.monitor("eject -f floppy0");
  pc_.typeLine("PMTEST /CRITFILE:A:\\X.TXT");
  const std::string s = pc_.waitFor("\nPMTEST: done");
  const std::string report = "\nfile A:\\X.TXT: failed; critical error DI=";
  const size_t at = s.find(report);
  ASSERT_NE(at, std::string::npos) << s;
  const std::string di = s.substr(at + report.size(), 4), ax = s.substr(at + report.size() + 8, 4);
  EXPECT_NE(di, "0000") << s;            // DOS's error code
  EXPECT_EQ(ax.substr(2), "00") << s;    // drive A:
  EXPECT_TRUE(contains(s, "\nPMTEST: done, error level 0\n")) << s;
}

TEST_F(PmtestQemu, InVirtual8086ModeItRefusesToStartAndSaysWhy) {
  pc_.typeLine("V86RUN PMTEST.EXE /FILE:B:\\V86.OUT");
  pc_.typeLine("IF ERRORLEVEL 253 ECHO level 253");
  const std::string s = pc_.waitFor("\nlevel 253");
  EXPECT_TRUE(contains(s, "\nThis program cannot start: the processor is in virtual 8086 mode, as a memory\n"
                          "manager (EMM386 or another) puts it. Start DOS without the memory manager\n"
                          "(press F5 at start-up, or take it out of CONFIG.SYS) and run the program again.\n"))
      << s;
  static_assert(pmode::kVirtual86Level == 253, "the batch line above tests for it");
  EXPECT_TRUE(contains(s, "\nlevel 253")) << s;
  EXPECT_FALSE(contains(s, "PMTEST: protected mode")) << s;
  pc_.stop();
  EXPECT_EQ(pc_.fileOnB("V86.OUT"), "");  // stopped before anything changed
}

}  // namespace
}  // namespace pmodetest
