// Waits of the driver on the simulated PC that moves virtual time on through
// idle polls: a sector wait across midnight still ends exactly its 364 ticks
// after it began, in a few thousand port cycles instead of a million, and
// the driver sees what it sees when every turn of its loop is run.
#include <gtest/gtest.h>

#include "realmode_rig.h"
#include "tests/support/driver_builds.h"
#include "sim/pc/clock.h"

namespace drivertest {
namespace {

constexpr hostplatform::FarPtr kBuffer = {0x0000, 0x5000};

struct WaitOutcome {
  uint16_t status = 0;
  uint32_t deadline = 0;     // the sector wait's start + 364, as the driver keeps it
  uint32_t ticksAfter = 0;   // the count of day when the request returned
  uint64_t portCycles = 0;
};

// READ LONG of two sectors from a drive that delivers one, started 100 ticks
// before midnight.
WaitOutcome secondSectorNeverComes(DriverBuild build, bool fastForward) {
  test_support::DriverMachine pc(withDataDisc(), build);
  pc.client().init("C:\\CDROM\\VEL001.SYS");
  pc.machine().pc().setFastForward(fastForward);
  pc.machine().drive().faults().stopAfterSectors = 1;
  pc.machine().clock().setTicksOfDay(sim::kTicksPerDay - 100);
  const uint64_t before = pc.machine().bus().accessCount();
  WaitOutcome w;
  w.status = pc.client().readLong(40, 2, kBuffer);
  w.deadline = pc.driver().image().control.deadline;
  w.ticksAfter = pc.machine().clock().ticksOfDay();
  w.portCycles = pc.machine().bus().accessCount() - before;
  return w;
}

class WaitFastForward : public ::testing::TestWithParam<DriverBuild> {};

TEST_P(WaitFastForward, SectorWaitAcrossMidnightEndsAfterExactlyItsTicks) {
  const WaitOutcome w = secondSectorNeverComes(GetParam(), true);
  EXPECT_EQ(hexDigits(w.status, 4), "8102");
  ASSERT_GT(w.deadline, sim::kTicksPerDay) << "the wait spans midnight";
  EXPECT_EQ(w.ticksAfter, w.deadline - sim::kTicksPerDay) << "364 ticks after it began, not one more";
  EXPECT_LT(w.portCycles, 5000u) << "some two turns a tick, not one every 21 us for 20 s";
}

INSTANTIATE_TEST_SUITE_P(Builds, WaitFastForward, test_support::bothBuilds(), test_support::namedByBuild);

// Host build only: every turn of a 20-second wait is a million polls, seconds on VEL001.SYS.
TEST(WaitFastForwardHost, TheDriverSeesWhatEveryTurnWouldShowIt) {
  const WaitOutcome fast = secondSectorNeverComes(DriverBuild::host, true);
  const WaitOutcome full = secondSectorNeverComes(DriverBuild::host, false);
  EXPECT_EQ(hexDigits(fast.status, 4), hexDigits(full.status, 4));
  EXPECT_EQ(fast.deadline, full.deadline);
  EXPECT_EQ(fast.ticksAfter, full.ticksAfter);
  EXPECT_GT(full.portCycles, 500000u) << "every turn run: the comparison means something";
}

}  // namespace
}  // namespace drivertest
