// Critical errors: a failing drive calls the installed handler from inside
// the DOS call, and the call fails as the handler settles it.
#include <gtest/gtest.h>

#include <vector>

#include "dos/critical_error.h"
#include "dos/file_stream.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

struct Call {
  int errval, ax, bp, si;
};
std::vector<Call> calls;
int answer = dos::kCriticalFail;
bool use_hardretn = true;
int hardretn_result = -1;
dos::Machine* fixer = nullptr;  // when set, the handler makes drive A ready again

int recordingHandler(int errval, int ax, int bp, int si) {
  calls.push_back({errval, ax, bp, si});
  if (fixer != nullptr) fixer->faults(0).not_ready = false;
  if (use_hardretn) dos::hardretn(hardretn_result);
  return answer;
}

class CriticalError : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    answer = dos::kCriticalFail;
    use_hardretn = true;
    hardretn_result = -1;
    fixer = nullptr;
    pc.folder("a");
    pc.folder("c");
    pc.writeHostFile(pc.root() / "a" / "VEL001.SYS", std::string(2000, 'd'));
    dos::harderr(recordingHandler);
  }
  void TearDown() override { dos::harderr(nullptr); }
  dos::Machine& bootWithFloppy(const std::string& faults) {
    return pc.boot("[drives.A]\nfolder = \"a\"\n" + faults + "[drives.C]\nfolder = \"c\"\n");
  }
  TempPc pc;
};

TEST_F(CriticalError, ANotReadyDriveCallsTheHandlerAndTheOpenFails) {
  bootWithFloppy("not_ready = true\n");
  EXPECT_EQ(dos::fopen("A:\\VEL001.SYS", "rb"), nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].errval & 0xFF, 2);  // drive not ready
  EXPECT_EQ(calls[0].ax & 0xFF, 0);      // drive A
  EXPECT_GE(calls[0].ax, 0);             // a disk, not a character device
  EXPECT_EQ(static_cast<int>(dos::lastOpenError()), -1) << "the result given to hardretn";
}

TEST_F(CriticalError, FailingReadsStrikeInsideTheReadAndThenStop) {
  dos::Machine& m = bootWithFloppy("failing_reads = 2\ncritical_error = 11\n");
  dos::File* f = dos::fopen("A:\\VEL001.SYS", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fgetc(f), dos::kEof);
  EXPECT_TRUE(dos::ferror(f));
  dos::fclose(f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].errval & 0xFF, 11);  // read fault
  EXPECT_EQ(calls[0].ax & 0xFF, 0);
  EXPECT_EQ(calls[0].ax & dos::kCriticalWriteAccess, 0);

  f = dos::fopen("A:\\VEL001.SYS", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fgetc(f), dos::kEof);  // the second failing read
  dos::fclose(f);
  f = dos::fopen("A:\\VEL001.SYS", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fgetc(f), 'd');  // the drive reads again
  dos::fclose(f);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(m.faults(0).failing_reads, 0u);
}

TEST_F(CriticalError, FailingWritesReportAWriteOnTheirDrive) {
  bootWithFloppy("");
  pc.machine().faults(2).failing_writes = 1;
  dos::Result<dos::Handle> h = pc.machine().create("C:\\OUT.BIN");
  ASSERT_TRUE(h);
  EXPECT_FALSE(pc.machine().write(h.value, "x", 1));
  EXPECT_TRUE(pc.machine().close(h.value));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ax & 0xFF, 2);
  EXPECT_NE(calls[0].ax & dos::kCriticalWriteAccess, 0);
}

TEST_F(CriticalError, WithoutAHandlerTheCallJustFails) {
  dos::harderr(nullptr);
  bootWithFloppy("not_ready = true\n");
  EXPECT_EQ(pc.machine().open("A:\\VEL001.SYS", dos::OpenAccess::read).error, dos::DosError::driveNotReady);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(dos::lastCriticalError().handler_called);
}

TEST_F(CriticalError, AHandlerThatAsksForARetryGetsOne) {
  dos::Machine& m = bootWithFloppy("not_ready = true\n");
  use_hardretn = false;
  answer = dos::kCriticalRetry;
  fixer = &m;  // the user closes the drive door, then answers Retry
  dos::Result<dos::Handle> h = m.open("A:\\VEL001.SYS", dos::OpenAccess::read);
  EXPECT_TRUE(h);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(m.close(h.value));
}

TEST_F(CriticalError, EndlessRetriesOnADeadDriveEndInFailure) {
  dos::Machine& m = bootWithFloppy("not_ready = true\n");
  use_hardretn = false;
  answer = dos::kCriticalRetry;
  EXPECT_EQ(m.open("A:\\VEL001.SYS", dos::OpenAccess::read).error, dos::DosError::driveNotReady);
  EXPECT_GT(calls.size(), 1u);
}

TEST_F(CriticalError, AbortAndIgnoreFailTheCallToo) {
  dos::Machine& m = bootWithFloppy("not_ready = true\n");
  use_hardretn = false;
  for (int a : {dos::kCriticalAbort, dos::kCriticalIgnore, dos::kCriticalFail}) {
    answer = a;
    EXPECT_EQ(m.open("A:\\VEL001.SYS", dos::OpenAccess::read).error, dos::DosError::driveNotReady) << a;
  }
}

TEST_F(CriticalError, ACharacterDeviceErrorHasANegativeAx) {
  bootWithFloppy("");
  hardretn_result = 2;
  dos::CriticalErrorReport r = dos::raiseCriticalError(9, static_cast<int16_t>(0x8000 | 0x3800), 0x70, 0x23);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_LT(calls[0].ax, 0);
  EXPECT_EQ(calls[0].bp, 0x70);
  EXPECT_TRUE(r.hardretn_called);
  EXPECT_EQ(r.hardretn_result, 2);
  EXPECT_EQ(r.outcome, dos::CriticalOutcome::fail);
}

TEST_F(CriticalError, OtherDrivesAreNotAffected) {
  bootWithFloppy("not_ready = true\n");
  dos::File* f = dos::fopen("C:\\NEW.TXT", "w");
  EXPECT_NE(f, nullptr);
  dos::fclose(f);
  EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

// hardretn makes the failing call return as failed, whatever number the
// handler hands it: 0 must not turn the error into a success.
TEST_F(CriticalError, AHardretnOfZeroStillFailsTheCall) {
  hardretn_result = 0;
  bootWithFloppy("not_ready = true\n");
  EXPECT_EQ(dos::fopen("A:\\VEL001.SYS", "rb"), nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(dos::lastOpenError(), dos::DosError::driveNotReady);
}

}  // namespace

namespace {

TEST_F(CriticalError, FailingReadsCanWaitForGoodReadsFirst) {
  dos::Machine& m = bootWithFloppy("failing_reads = 1\nreads_before_failure = 1\n");
  dos::Result<dos::Handle> h = m.open("A:\\VEL001.SYS", dos::OpenAccess::read);
  ASSERT_TRUE(h);
  char buffer[1000];
  EXPECT_TRUE(m.read(h.value, buffer, sizeof buffer)) << "the first read goes well";
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(m.read(h.value, buffer, sizeof buffer)) << "the second fails";
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(m.read(h.value, buffer, sizeof buffer)) << "and the fault is spent";
  (void)m.close(h.value);
}

}  // namespace

namespace {

TEST_F(CriticalError, FailingWritesCanWaitForGoodWritesFirst) {
  dos::Machine& m = bootWithFloppy("");
  m.faults(2).failing_writes = 1;
  m.faults(2).writes_before_failure = 2;
  dos::Result<dos::Handle> h = m.create("C:\\OUT.BIN");
  ASSERT_TRUE(h);
  EXPECT_TRUE(m.write(h.value, "ab", 2));
  EXPECT_TRUE(m.write(h.value, "cd", 2));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(m.write(h.value, "ef", 2)) << "the third write fails";
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(m.write(h.value, "gh", 2)) << "and the fault is spent";
  EXPECT_TRUE(m.close(h.value));
  EXPECT_EQ(pc.readHostFile(pc.root() / "c" / "OUT.BIN"), "abcdgh");
}

TEST_F(CriticalError, WriteFaultsComeFromTheDescription) {
  dos::Machine& m = pc.boot("[drives.C]\nfolder = \"c\"\nfailing_writes = 3\nwrites_before_failure = 1\n");
  EXPECT_EQ(m.faults(2).failing_writes, 3u);
  EXPECT_EQ(m.faults(2).writes_before_failure, 1u);
}

}  // namespace
