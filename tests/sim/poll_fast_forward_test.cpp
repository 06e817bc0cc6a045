// The simulated PC moving virtual time on through the idle turns of a poll
// loop: only once two turns in a row were the same steady reads under the
// same tick count, and never past the device's next event or the next tick.
#include <gtest/gtest.h>

#include "sim/pc/clock.h"
#include "sim/pc/pc.h"

namespace sim {
namespace {

// A status port that reads the same until `change_ns`, and a port whose
// writes either change something or not.
class PolledDevice : public IoDevice {
 public:
  uint8_t ioRead(Port) override { return now() >= change_ns ? 0x00 : 0x04; }
  void ioWrite(Port, uint8_t) override {}
  uint64_t steadyUntilNs(Port) override { return now() >= change_ns ? kSteadyForever : change_ns; }
  bool writeChangesNothing(Port, uint8_t) override { return inert_writes; }

  uint64_t now() const { return pc->clock().nowNs(); }
  Pc* pc = nullptr;
  uint64_t change_ns = kSteadyForever;
  bool inert_writes = true;
};

class PollFastForward : public ::testing::Test {
 protected:
  PollFastForward() {
    device.pc = &pc;
    pc.bus().attach(0x300, 4, &device);
  }
  // One turn of a poll loop: optionally a write, the status read, the tick read.
  uint32_t turn(bool write = false) {
    if (write) pc.bus().out(0x303, 0x02);
    (void)pc.bus().in(0x301);
    return pc.readBiosTicks();
  }
  Pc pc;
  PolledDevice device;
};

TEST_F(PollFastForward, TheSecondIdleTurnEndsAtTheNextTick) {
  const uint64_t next_tick = Clock::nsForTicks(1);
  (void)pc.readBiosTicks();  // the wait's start
  EXPECT_EQ(turn(), 0u);
  EXPECT_LT(pc.clock().nowNs(), 100'000u) << "one turn is no loop yet";
  EXPECT_EQ(turn(), 1u) << "the same turn again: the loop would turn until the tick";
  EXPECT_EQ(pc.clock().nowNs(), next_tick) << "at the tick, not past it";
}

TEST_F(PollFastForward, NeverPastTheDevicesNextEvent) {
  device.change_ns = 5'000'000;  // well before the first tick (about 55 ms)
  (void)pc.readBiosTicks();
  turn();
  EXPECT_EQ(turn(), 0u);
  EXPECT_EQ(pc.clock().nowNs(), device.change_ns);
  EXPECT_EQ(pc.bus().in(0x301), 0x00) << "the next read sees the event";
}

TEST_F(PollFastForward, OneTickAtATimeAcrossMidnight) {
  pc.clock().setTicksOfDay(kTicksPerDay - 2);
  const uint32_t start = pc.readBiosTicks();
  std::vector<uint32_t> seen;
  uint32_t ticks = start;
  for (int i = 0; i < 20 && seen.size() < 4; ++i) {
    const uint32_t now = turn();
    if (now != ticks) seen.push_back(now);
    ticks = now;
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{kTicksPerDay - 1, 0, 1, 2})) << "every count in turn, midnight included";
}

TEST_F(PollFastForward, TurnsThatChangeSomethingRunInFull) {
  struct Case {
    const char* what;
    bool inert_writes;
    bool fast_forward;
  } const cases[] = {
      {"a write that has an effect", false, true},
      {"fast-forward switched off", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pc fresh;
    PolledDevice d;
    d.pc = &fresh;
    d.inert_writes = c.inert_writes;
    fresh.bus().attach(0x300, 4, &d);
    fresh.setFastForward(c.fast_forward);
    (void)fresh.readBiosTicks();
    for (int i = 0; i < 10; ++i) {
      fresh.bus().out(0x303, 0x02);
      (void)fresh.bus().in(0x301);
      (void)fresh.readBiosTicks();
    }
    EXPECT_LT(fresh.clock().nowNs(), 1'000'000u) << "ten turns of about 22 us each";
  }
}

TEST_F(PollFastForward, InertWritesInTheTurnKeepItIdle) {
  (void)pc.readBiosTicks();
  turn(true);
  EXPECT_EQ(turn(true), 1u);
}

}  // namespace
}  // namespace sim
