// Failure paths of audio play, the catalogue and the table-of-contents scan
// that need a drive which fails half-way through one request: the fault is
// set as the request's earlier command reaches the drive.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace audiotest {
namespace {

class FailingHalfWay : public DriverOnMachine {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(3, 60 * 75)); }
  // From the first `after` command on, `command` is refused by the drive.
  void refuseAfter(uint8_t after, uint8_t command) {
    onCommand([this, after, command](uint8_t c) {
      if (c == after) drive().faults().refuseCommand = command;
    });
  }
};

TEST_F(FailingHalfWay, PlayWhoseStatusCannotBeReadIsNotReadyAndStopped) {
  refuseAfter(0xA0, 0x20);
  resetCommandCount();
  EXPECT_EQ(hex0x(client().playAudio(0, 750)), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "A0 20 ") << "no stop after a failed status query";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
}

TEST_F(FailingHalfWay, StopWithTheDriveNotReadyAfterThePositionIsNotReady) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  refuseAfter(0xB0, 0x20);
  resetCommandCount();
  EXPECT_EQ(hex0x(client().stopAudio()), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 B0 20 ") << "busy check, position, readiness; no stop";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_NEAR(static_cast<double>(state().audioStart), 150.0, 2.0) << "the position was read";
  EXPECT_EQ(state().audioEnd, 750u);
}

TEST_F(FailingHalfWay, StopWithAnUnreadablePositionStillStopsTheDrive) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(client().stopAudio()), "0x0100");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 B0 20 80 20 ") << "busy check, position, readiness, stop and its check";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
  EXPECT_NE(drive().headMode(), sim::HeadMode::playing);
}

TEST_F(FailingHalfWay, ResumeWhoseStatusCannotBeReadStaysPaused) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  drive().faults().refuseCommand = 0x20;
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x8102");
  EXPECT_EQ(state().audioState, 2) << describeAudio();
  drive().faults().refuseCommand.reset();
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x0300");
}

TEST_F(FailingHalfWay, EjectWhilePausedLeavesNothingToResume) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  ASSERT_EQ(out(0).status, 0x0100);
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x810C");
}

TEST_F(FailingHalfWay, CatalogueTriesTheTableReadThreeTimes) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  int starts = 0;
  drive().faults().failCommand = 0x70;
  onCommand([this, &starts](uint8_t c) {
    if (c == 0x70 && ++starts == 2) drive().faults().failCommand.reset();
  });
  EXPECT_EQ(hex0x(upc().status), "0x0100");
  EXPECT_EQ(starts, 3);

  onCommand(nullptr);
  drive().faults().failCommand = 0x70;
  resetCommandCount();
  hostplatform::IoctlAnswer a = upc();
  EXPECT_EQ(hex0x(a.status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 70 70 70 ");
  EXPECT_EQ(hexBytes(a.block), "0E 00 00 00 00 00 00 00 00 00 00 ");
}

TEST_F(FailingHalfWay, CatalogueWithAFailedFrameReadIsNotReady) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(upc().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 70 B0 ") << "no stop";
}

TEST_F(FailingHalfWay, ScanEndsAtOnceOnAFailedFrameRead) {
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 70 B0 ") << "no second attempt";
  EXPECT_EQ(state().tocState, 0xFF);
}

TEST_F(FailingHalfWay, ScanWhoseTableReadNeverStartsFailsAfterThreeAttempts) {
  drive().faults().failCommand = 0x70;
  resetCommandCount();
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 70 70 70 ");
}

TEST_F(FailingHalfWay, CompleteScanWhoseStopFailsLeavesTheTableInvalid) {
  drive().faults().failCommand = 0x80;
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(state().tocState, 0xFF);
  drive().faults().failCommand.reset();
  EXPECT_EQ(hex0x(diskInfo().status), "0x810C") << "no scan until the disc changes";
  EXPECT_EQ(hex0x(trackInfo(2).status), "0x0100") << "a track query scans again";
  EXPECT_EQ(hex0x(diskInfo().status), "0x0100");
}

TEST_F(FailingHalfWay, DiskQueriesWithTheDoorOpen) {
  ASSERT_EQ(out(0).status, 0x0100);
  waitSeconds(2);
  hostplatform::IoctlAnswer disk = in(10, 7, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(disk.status), "0x8102");
  EXPECT_EQ(hexBytes(disk.block), "0A AA AA AA AA AA AA ");
  hostplatform::IoctlAnswer volume = in(8, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(volume.status), "0x8102");
  EXPECT_EQ(hexBytes(volume.block), "08 00 00 00 00 ");
  hostplatform::IoctlAnswer track = in(11, 7, {1, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(track.status), "0x810C");
  EXPECT_EQ(hexBytes(track.block), "0B 01 AA AA AA AA AA ");
  hostplatform::IoctlAnswer q = in(12, 11, std::vector<uint8_t>(10, 0xAA));
  EXPECT_EQ(hex0x(q.status), "0x8102");
  EXPECT_EQ(q.block[1], 0xAA);
  hostplatform::IoctlAnswer head = in(1, 6, {0, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(head.status), "0x8102");
  EXPECT_EQ(hexBytes(head.block), "01 00 AA AA AA AA ");
}

TEST_F(FailingHalfWay, DeviceStatusWithAnotherErrorPendingReadsTheStatusByte) {
  drive().faults().failCommand = 0x91;
  drive().faults().failCode = 0x10;
  ASSERT_EQ(out(5).status, 0x8102);
  drive().faults().failCommand.reset();
  ASSERT_EQ(state().tocState, 0xFF);
  hostplatform::IoctlAnswer a = deviceStatus();
  EXPECT_EQ(hex0x(a.status), "0x0100");
  EXPECT_EQ(le32(a.block, 1), 0x00000796u) << "disc present, door closed, unlocked";
}

TEST_F(FailingHalfWay, DeviceStatusWhoseErrorOrLockQueryFailsWritesNothing) {
  drive().faults().failCommand = 0x91;
  ASSERT_EQ(out(5).status, 0x8102);
  drive().faults().failCommand.reset();
  drive().faults().refuseCommand = 0x21;
  hostplatform::IoctlAnswer e = in(6, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(e.status), "0x8102");
  EXPECT_EQ(hexBytes(e.block), "06 AA AA AA AA ");
  drive().faults().refuseCommand = 0x32;
  hostplatform::IoctlAnswer l = in(6, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(l.status), "0x8102");
  EXPECT_EQ(hexBytes(l.block), "06 AA AA AA AA ");
  hostplatform::IoctlAnswer m = mediaChanged();
  EXPECT_EQ(hex0x(m.status), "0x0100");
  EXPECT_EQ(m.block[1], 0) << "don't know";
}

}  // namespace
}  // namespace audiotest
