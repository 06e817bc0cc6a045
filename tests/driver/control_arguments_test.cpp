// DriveService's own checks: unknown service numbers and out-of-range
// arguments are refused before any byte reaches the card, and every return
// leaves interrupts enabled.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace controltest {
namespace {

using namespace driver;

constexpr platform::FarPtr kPlayBlock = {0x0000, 0x6000};

struct RefusalCase {
  const char* name;
  uint8_t service;
  ServiceArgs args;
  std::vector<uint8_t> buffer;  // placed at kPlayBlock
  uint8_t error;
};

ServiceArgs msf(uint8_t m, uint8_t s, uint8_t f, uint16_t count = 1) {
  ServiceArgs a = {};
  a.minute = m;
  a.second = s;
  a.frame = f;
  a.sectorCount = count;
  a.buffer = {0x0000, 0x5000};
  return a;
}
ServiceArgs sub(uint8_t subFunction) {
  ServiceArgs a = {};
  a.subFunction = subFunction;
  a.buffer = kPlayBlock;
  return a;
}

// No card: nothing answers at its ports, so every access shows up as
// made and nothing the drive could do blurs it.
class ControlArgumentTest : public ControlTest {
 protected:
  void SetUp() override { start(withoutCard()); }
};

TEST_F(ControlArgumentTest, RefusedCallsTouchNoPortAndEnableInterrupts) {
  const std::vector<uint8_t> goodPlay = {0, 2, 0, 10, 0, 0};
  const RefusalCase cases[] = {
      {"service 01h", 0x01, {}, {}, errBadService},
      {"service 03h", 0x03, {}, {}, errBadService},
      {"service 04h", 0x04, {}, {}, errBadService},
      {"service 07h", 0x07, {}, {}, errBadService},
      {"service 12h", 0x12, {}, {}, errBadService},
      {"service 13h", 0x13, {}, {}, errBadService},
      {"service 16h", 0x16, {}, {}, errBadService},
      {"service 17h", 0x17, {}, {}, errBadService},
      {"service 18h", 0x18, {}, {}, errBadService},
      {"service 22h", 0x22, {}, {}, errBadService},
      {"service FFh", 0xFF, {}, {}, errBadService},
      {"seek second 60", svcSeek, msf(0, 60, 0), {}, errBadParameter},
      {"seek minute 100", svcSeek, msf(100, 0, 0), {}, errBadParameter},
      {"seek frame 75", svcSeek, msf(0, 2, 75), {}, errBadParameter},
      {"prefetch frame 75", svcPrefetch, msf(0, 2, 75), {}, errBadParameter},
      {"prefetch raw second 60", svcPrefetchRaw, msf(0, 60, 0), {}, errBadParameter},
      {"cooked read count 0", svcReadCooked, msf(0, 2, 0, 0), {}, errBadParameter},
      {"raw read count 0", svcReadRaw, msf(0, 2, 0, 0), {}, errBadParameter},
      {"cooked read second 60", svcReadCooked, msf(0, 60, 0, 1), {}, errBadParameter},
      {"raw read minute 100", svcReadRaw, msf(100, 0, 0, 1), {}, errBadParameter},
      {"tracks 5 to 4", svcPlayTracks, msf(5, 4, 0), {}, errBadParameter},
      {"first track 100", svcPlayTracks, msf(100, 100, 0), {}, errBadParameter},
      {"last track 100", svcPlayTracks, msf(1, 100, 0), {}, errBadParameter},
      {"door lock 3", svcDoorLock, sub(3), {}, errBadParameter},
      {"door lock FFh", svcDoorLock, sub(0xFF), {}, errBadParameter},
      {"play mode 4 with good addresses", svcPlayMsfMode, sub(4), goodPlay, errBadParameter},
      {"play end frame 75", svcPlayMsf, sub(0), {0, 2, 0, 10, 0, 75}, errBadParameter},
      {"play start minute 100", svcPlayMsf, sub(0), {100, 2, 0, 10, 0, 0}, errBadParameter},
      {"play end second 60", svcPlayMsfMode, sub(3), {0, 2, 0, 10, 60, 0}, errBadParameter},
  };
  for (const RefusalCase& c : cases) {
    if (!c.buffer.empty()) putBytes(kPlayBlock, c.buffer);
    pc().setInterruptsEnabled(false);
    clearTrace();

    Outcome got = callOutcome(c.service, c.args);

    EXPECT_EQ(got.error, c.error) << c.name << ": " << got;
    EXPECT_TRUE(trace().empty()) << c.name << " touched the card:\n" << formatTrace(trace());
    EXPECT_TRUE(pc().interruptsEnabled()) << c.name;
  }
}

// The edges of the ranges are not refusals: these calls go on to the drive
// (which is absent here, so they end as unanswered).
TEST_F(ControlArgumentTest, ArgumentsAtTheEdgeOfTheirRangeReachTheCard) {
  struct Case {
    const char* name;
    uint8_t service;
    ServiceArgs args;
    std::vector<uint8_t> buffer;
  };
  const Case cases[] = {
      {"seek 99:59:74", svcSeek, msf(99, 59, 74), {}},
      {"tracks 5 to 5", svcPlayTracks, msf(5, 5, 0), {}},
      {"tracks 99 to 99", svcPlayTracks, msf(99, 99, 0), {}},
      {"door lock 2", svcDoorLock, sub(2), {}},
      {"play mode 3", svcPlayMsfMode, sub(3), {99, 59, 74, 99, 59, 74}},
      {"cooked read 99:59:74", svcReadCooked, msf(99, 59, 74, 1), {}},
  };
  for (const Case& c : cases) {
    if (!c.buffer.empty()) putBytes(kPlayBlock, c.buffer);
    clearTrace();

    Outcome got = callOutcome(c.service, c.args);

    EXPECT_EQ(got.error, errNoResponse) << c.name << ": " << got;
    ASSERT_GE(trace().size(), 1u) << c.name;
    EXPECT_EQ(sim::formatAccess(trace()[0]), "out 302 08") << c.name;
  }
}

TEST_F(ControlArgumentTest, CallRecordsItsInputsInTheControlBlock) {
  ServiceArgs args = msf(12, 34, 56, 7);
  args.subFunction = 3;
  args.buffer = {0x1234, 0x5678};

  (void)call(0x03, args);

  EXPECT_EQ(block().serviceNo, 0x03);
  EXPECT_EQ(block().subFunction, 3);
  EXPECT_EQ(block().minute, 12);
  EXPECT_EQ(block().second, 34);
  EXPECT_EQ(block().frame, 56);
  EXPECT_EQ(block().sectorCount, 7);
  EXPECT_EQ(block().bufferOffset, 0x1234);
  EXPECT_EQ(block().bufferSegment, 0x5678);
}

}  // namespace
}  // namespace controltest
