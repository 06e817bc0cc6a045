// The critical-error handler: its texts, what it answers DOS, and how it
// reports with and without the application.
#include <string.h>

#include "dos/critical_error.h"
#include "install/app/disk_error.h"
#include "shell_test_support.h"

namespace {

std::string diskText(int errval, int ax) {
  char buf[80];
  composeDiskErrorText(errval, ax, buf, sizeof buf);
  return buf;
}

class HandlerInstalled {
 public:
  HandlerInstalled() { dos::harderr(handlerDiskError); }
  ~HandlerInstalled() {
    dos::harderr(nullptr);
    isProblem_disk = 0;  // what the handler flagged is not the next test's
  }
};

}  // namespace

TEST(DiskErrorText, NamesTheErrorAndTheDrive) {
  struct Case {
    int errval;
    int ax;
    const char* start;
  };
  const Case cases[] = {
      {2, dos::criticalAxForDrive(0, false, true), "Drive not ready on drive A:"},
      {0, dos::criticalAxForDrive(2, true, true), "Write protect on drive C:"},
      {15, dos::criticalAxForDrive(1, false, false), "Invalid disk change on drive B:"},
      {0x1304, dos::criticalAxForDrive(0, false, true), "Data error (CRC) on drive A:"},
      {0x40, dos::criticalAxForDrive(0, false, true), "Unknown error on drive A:"},
  };
  for (const Case& c : cases) EXPECT_EQ(diskText(c.errval, c.ax).rfind(c.start, 0), 0u) << diskText(c.errval, c.ax);
}

TEST(DiskErrorText, EveryTextFitsTheEightyCharacterBuffer) {
  for (int code = 0; code < 16; ++code) {
    char buf[200];
    composeDiskErrorText(code, dos::criticalAxForDrive(25, false, true), buf, sizeof buf);
    EXPECT_LT(strlen(buf), 80u) << errMsgDisk[code];
  }
  char tiny[8];
  composeDiskErrorText(9, 0, tiny, sizeof tiny);
  EXPECT_EQ(strlen(tiny), 7u) << "cut, never overrun";
}

TEST(DiskErrorHandler, DiskErrorWithoutTheApplicationGoesToTheTextScreen) {
  HandlerInstalled installed;
  isProblem_disk = 0;
  testing::internal::CaptureStderr();
  const dos::CriticalErrorReport r = dos::raiseCriticalError(2, dos::criticalAxForDrive(0, false, true), 0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.handler_called);
  EXPECT_TRUE(r.hardretn_called);
  EXPECT_EQ(r.hardretn_result, -1);
  EXPECT_EQ(r.outcome, dos::CriticalOutcome::fail);
  EXPECT_EQ(isProblem_disk, 1);
  EXPECT_NE(err.find("Drive not ready on drive A:"), std::string::npos) << err;
}

TEST(DiskErrorHandler, DeviceErrorEndsWithTwoAndLeavesTheDiskFlag) {
  HandlerInstalled installed;
  isProblem_disk = 0;
  testing::internal::CaptureStderr();
  const dos::CriticalErrorReport r = dos::raiseCriticalError(9, static_cast<int16_t>(0x8000 | 0x0800), 0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.hardretn_result, 2);
  EXPECT_EQ(isProblem_disk, 0);
  EXPECT_NE(err.find("Device error. Exit program and\n run INSTALL again!"), std::string::npos) << err;
}

TEST_F(ShellTest, DiskErrorWhileTheApplicationRunsShowsAnErrorBox) {
  HandlerInstalled installed;
  start();
  dos::CriticalErrorReport r;
  screen.pushKey(kbEsc);  // intro box
  screen.pushKey(kbEsc);  // Install menu
  screen.pushKey(kbEsc);  // bar
  screen.pushCall([&] { r = dos::raiseCriticalError(2, dos::criticalAxForDrive(0, false, true), 0, 0); });
  // while the box is up:
  screen.pushCall([&] {
    EXPECT_TRUE(rowHas(8, " Error ")) << shown();
    EXPECT_TRUE(rowHas(10, "Drive not ready on drive A:")) << shown();
    EXPECT_TRUE(rowHas(13, "choose OK.")) << "no retry follows outside the copy" << shown();
  });
  screen.pushKey(kbEnter);
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
  EXPECT_EQ(r.hardretn_result, -1);
  EXPECT_EQ(isProblem_disk, 1);
}

TEST_F(ShellTest, DeviceErrorBoxWhileTheApplicationRuns) {
  HandlerInstalled installed;
  start();
  dos::CriticalErrorReport r;
  screen.pushKey(kbEsc);
  screen.pushKey(kbEsc);
  screen.pushKey(kbEsc);
  screen.pushCall([&] { r = dos::raiseCriticalError(9, static_cast<int16_t>(0x8800), 0, 0); });
  screen.pushCall([&] {
    EXPECT_TRUE(rowHas(10, "Device error. Exit program and")) << shown();
    EXPECT_TRUE(rowHas(11, " run INSTALL again!")) << shown();
  });
  screen.pushKey(kbEnter);
  screen.pushKey(kbAltX);
  runApp();
  EXPECT_EQ(r.hardretn_result, 2);
  EXPECT_EQ(isProblem_disk, 0);
}
