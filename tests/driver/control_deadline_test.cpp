// Waits of the drive control layer, measured on the simulated BIOS tick
// count, including waits that span the midnight reset of the count, and the
// deadline each wait of an exchange runs against.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "driver/control/tick_deadline.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using namespace driver;

// Host build only: the function itself, called directly.
TEST(TicksElapsedTest, CountsAcrossTheMidnightResetOfTheBiosCount) {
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

// Which deadline each wait of an exchange runs against: the command byte's
// 90 ticks cover the parameters' acknowledgement too, and the drive's
// identification gets 364 ticks for its length byte, then 90 for the rest.
class HandshakeDeadlineTest : public ControlTest {
 protected:
  // Tick at which the first access printed as `line` was made.
  uint64_t tickOf(const std::string& line, size_t occurrence = 0) {
    for (const TimedAccess& t : timedTrace())
      if (sim::formatAccess(t.access) == line && occurrence-- == 0) return t.tick;
    ADD_FAILURE() << "no access " << line << " in\n" << formatTrace(trace()).substr(0, 3000);
    return 0;
  }
};

// A slow controller: 50 ticks to acknowledge any byte. A command without
// parameters gets its acknowledgement in time; a command with parameters
// does not, because its second acknowledgement would come 100 ticks after
// the command byte.
TEST_F(HandshakeDeadlineTest, ParameterAcknowledgementIsAwaitedAgainstTheCommandBytesDeadline) {
  start();
  detectAndSettle();
  drive().timing().ackDelayNs = sim::Clock::nsForTicks(50);

  Outcome status = callOutcome(svcGetStatus);
  EXPECT_EQ(status.error, errNone) << status << "\n" << formatTrace(trace()).substr(0, 2000);

  clearTrace();
  ServiceArgs seek = {};
  seek.minute = 0;
  seek.second = 3;
  seek.frame = 0;
  Outcome got = callOutcome(svcSeek, seek);

  EXPECT_EQ(got, (Outcome{errNoResponse, 0}));
  EXPECT_EQ(elapsedTicks() - tickOf("out 300 71"), 90u);
  // The parameters went out after the command's acknowledgement.
  EXPECT_EQ(hexBytes(writesTo(0x300)), "71 00 03 00");
}

TEST_F(HandshakeDeadlineTest, IdentificationLengthByteGets364TicksAndItsBytes90) {
  struct Case {
    const char* name;
    uint32_t bytesBeforeSilence;  // reply bytes after the completion byte, length byte included
    uint64_t waitTicks;
    uint8_t storedLength;
  };
  const Case cases[] = {
      {"no length byte", 0, 364, 0xEE},
      {"length byte, then nothing", 1, 90, 21},
      {"length byte and four bytes", 5, 90, 21},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();
    faults().cutReplyOf = 0x40;
    faults().cutReplyAfterBytes = c.bytesBeforeSilence;
    fillMemory(0x60000, 32, 0xEE);
    ServiceArgs args = {};
    args.buffer = {0x0000, 0x6000};

    Outcome got = callOutcome(svcReadDriveBytes, args);

    EXPECT_EQ(got, (Outcome{errNoResponse, 0})) << c.name;
    // Data reads: the acknowledgement, the completion byte, then the reply.
    std::vector<uint64_t> reads;
    for (const TimedAccess& t : timedTrace())
      if (t.access.kind == sim::IoAccess::Kind::read && t.access.port == 0x300) reads.push_back(t.tick);
    ASSERT_EQ(reads.size(), 2u + c.bytesBeforeSilence) << c.name << "\n" << formatTrace(trace()).substr(0, 2000);
    // The wait began when the completion byte (no length byte) or the
    // length byte was taken.
    const uint64_t began = reads[c.bytesBeforeSilence == 0 ? 1 : 2];
    EXPECT_EQ(elapsedTicks() - began, c.waitTicks) << c.name;
    const std::vector<uint8_t> stored = memoryBytes(0x60000, 6);
    EXPECT_EQ(stored[0], c.storedLength) << c.name;
    if (c.bytesBeforeSilence == 5) {
      EXPECT_EQ(std::string(stored.begin() + 1, stored.begin() + 5), "VELM") << c.name;
    }
  }
}

}  // namespace
}  // namespace controltest
