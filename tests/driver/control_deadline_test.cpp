// Waits of the drive control layer, measured on the simulated BIOS tick
// count, including waits that span the midnight reset of the count.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "driver/control/tick_deadline.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using driver::ticksElapsed;

TEST(TicksElapsedTest, CountsAcrossTheMidnightResetOfTheBiosCount) {
  static_assert(driver::kBiosTicksPerDay == sim::kTicksPerDay, "the driver knows the BIOS day length");
  struct Case {
    uint32_t start;
    uint32_t now;
    uint32_t elapsed;
  };
  const uint32_t day = sim::kTicksPerDay;
  const Case cases[] = {
      {0, 0, 0},
      {100, 190, 90},
      {day - 1, day - 1, 0},
      {day - 1, 0, 1},         // the reset itself is one tick
      {day - 3, 87, 90},       // three before midnight, 87 after
      {day - 364, 0, 364},
      {0, day - 1, day - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticksElapsed(c.start, c.now), c.elapsed) << "start " << c.start << " now " << c.now;
  }
}

// No card: nothing answers at its ports, so every access shows up as
// made and nothing the drive could do blurs it.
class ControlDeadlineTest : public ControlTest {
 protected:
  void SetUp() override { start(withoutCard()); }
};

// With no card the bus floats high: status bit 2 never reads 0, so the
// handshake can only end by its deadline.
TEST_F(ControlDeadlineTest, HandshakeGivesUpNinetyTicksAfterTheCommandByteEvenAcrossMidnight) {
  const uint32_t starts[] = {1000, sim::kTicksPerDay - 5, sim::kTicksPerDay - 1, sim::kTicksPerDay - 90};
  for (uint32_t start : starts) {
    pc().clock().setTicksOfDay(start);
    clearTrace();
    const uint64_t before = elapsedTicks();

    Outcome got = callOutcome(driver::svcGetStatus);

    EXPECT_EQ(got, (Outcome{driver::errNoResponse, 0})) << "start " << start;
    EXPECT_EQ(elapsedTicks() - before, 90u) << "start " << start;
    EXPECT_EQ(pc().clock().ticksOfDay(), (start + 90) % sim::kTicksPerDay) << "start " << start;
    ASSERT_GE(trace().size(), 2u);
    EXPECT_EQ(sim::formatAccess(trace()[0]), "out 302 08");
    EXPECT_EQ(sim::formatAccess(trace()[1]), "out 300 20");
  }
}

TEST_F(ControlDeadlineTest, ResetPausesFifteenTicksAcrossMidnight) {
  pc().clock().setTicksOfDay(sim::kTicksPerDay - 2);
  const uint64_t before = elapsedTicks();

  Outcome got = callOutcome(driver::svcResetDrive);

  EXPECT_EQ(got, (Outcome{driver::errNone, 0}));
  EXPECT_EQ(elapsedTicks() - before, 15u);
  EXPECT_EQ(pc().clock().ticksOfDay(), 13u);
  EXPECT_EQ(formatTrace(trace()), "out 301 00\n");
}

TEST_F(ControlDeadlineTest, DeadlineFieldHoldsStartPlusLength) {
  pc().clock().setTicksOfDay(5000);

  (void)call(driver::svcGetStatus);

  // The handshake started at 5000 (the few port accesses before it take
  // microseconds), so its deadline is 5090.
  EXPECT_EQ(block().deadline, 5090u);
}

}  // namespace
}  // namespace controltest
