// The command handshake as the card sees it: register selection in direct
// and indexed access, refusals, and the deadlines of the handshake, the
// completion byte and the reply.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using namespace driver;
using test_support::hexDigits;

class ControlProtocolTest : public ControlTest {
 protected:
  // Ticks from the first access matching `line` to now.
  uint64_t ticksSince(const std::string& line) {
    for (const TimedAccess& t : timedTrace())
      if (sim::formatAccess(t.access) == line) return elapsedTicks() - t.tick;
    ADD_FAILURE() << "no access " << line << " in\n" << formatTrace(trace());
    return 0;
  }
};

TEST_F(ControlProtocolTest, StatusQueryInDirectAccessAtBase300) {
  start();
  detectAndSettle();

  Outcome got = callOutcome(svcGetStatus);

  ASSERT_EQ(got.error, errNone) << got;
  const std::vector<std::string> expected = {
      "out 302 08", "out 300 20",               // command
      "in 301 DA", "out 302 04", "in 300 01",   // acknowledged
      "in 301 DA", "in 300 " + hexDigits(got.resultByte, 2),
  };
  EXPECT_EQ(protocolTrace(), expected) << formatTrace(trace());
  EXPECT_EQ(got.resultByte, drive().statusByte());
}

TEST_F(ControlProtocolTest, StatusQueryInBothIndexedLayoutsAtBase300) {
  struct Case {
    sim::AccessMode mode;
    uint8_t control, status;
  };
  for (const Case& c : {Case{sim::AccessMode::indexedFirst, 1, 2}, Case{sim::AccessMode::indexedSecond, 2, 1}}) {
    start(cardAt(0x300, c.mode));
    setBasePort(0x300);
    detectAndSettle();

    Outcome got = callOutcome(svcGetStatus);

    ASSERT_EQ(got.error, errNone) << got;
    const std::string ctl = "out 303 0" + std::to_string(c.control);
    const std::string sts = "out 303 0" + std::to_string(c.status);
    const std::vector<std::string> expected = {
        ctl, "out 300 08", "out 303 00", "out 300 20",
        sts, "in 300 DA", ctl, "out 300 04", "out 303 00", "in 300 01",
        sts, "in 300 DA", "out 303 00", "in 300 " + hexDigits(got.resultByte, 2),
    };
    EXPECT_EQ(protocolTrace(), expected) << formatTrace(trace());
    // Every access to the window, idle polls included, follows its own index write.
    const std::vector<sim::IoAccess> t = trace();
    ASSERT_EQ(t.size() % 2, 0u) << formatTrace(t);
    for (size_t i = 0; i < t.size(); i += 2) {
      EXPECT_EQ(t[i].port, 0x303) << i << "\n" << formatTrace(t);
      EXPECT_EQ(t[i + 1].port, 0x300) << i << "\n" << formatTrace(t);
    }
  }
}

TEST_F(ControlProtocolTest, RefusedCommandByteSendsNoParameters) {
  struct Case {
    uint8_t service;
    uint8_t command;
    uint8_t error;
  };
  const Case cases[] = {
      {svcSeek, 0x71, errRejected},
      {svcPrefetch, 0x60, errNoResponse},
      {svcPrefetchRaw, 0x60, errNoResponse},
      {svcReadCooked, 0x61, errNoResponse},
      {svcReadRaw, 0x62, errNoResponse},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();
    faults().refuseCommand = c.command;
    ServiceArgs args = {};
    args.minute = 0;
    args.second = 2;
    args.frame = 16;
    args.sectorCount = 1;
    args.buffer = {0x0000, 0x5000};

    Outcome got = callOutcome(c.service, args);

    EXPECT_EQ(got.error, c.error) << "service " << hexDigits(c.service, 2) << ": " << got;
    EXPECT_EQ(writesTo(0x300), std::vector<uint8_t>{c.command}) << formatTrace(trace());
    EXPECT_EQ(protocolTrace().back(), "in 300 05") << formatTrace(trace());
  }
}

TEST_F(ControlProtocolTest, RefusedParametersEndTheCommand) {
  struct Case {
    uint8_t service;
    std::vector<uint8_t> sent;
    uint8_t error;
  };
  const Case cases[] = {
      {svcSeek, {0x71, 0x12, 0x34, 0x56}, errRejected},
      {svcPrefetch, {0x60, 0x12, 0x34, 0x56}, errNoResponse},
      {svcReadCooked, {0x61, 0x12, 0x34, 0x56, 0x00, 0x01, 0x02}, errNoResponse},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();
    faults().refuseParametersOf = c.sent[0];
    ServiceArgs args = {};
    args.minute = 12;
    args.second = 34;
    args.frame = 56;
    args.sectorCount = 0x0102;
    args.buffer = {0x0000, 0x5000};

    Outcome got = callOutcome(c.service, args);

    EXPECT_EQ(got.error, c.error) << got;
    EXPECT_EQ(hexBytes(writesTo(0x300)), hexBytes(c.sent)) << formatTrace(trace());
    EXPECT_EQ(protocolTrace().back(), "in 300 06") << formatTrace(trace());
    // The control register was set to 08h before the command and 04h after
    // it, and to nothing else: a refused read has no data phase.
    EXPECT_EQ(hexBytes(writesTo(0x302)), "08 04") << formatTrace(trace());
  }
}

// Starts of the waits: mid-morning, and so close to midnight that the wait
// spans the BIOS count's return to 0.
const uint32_t kWaitStarts[] = {400000, sim::kTicksPerDay - 10, sim::kTicksPerDay - 1};

TEST_F(ControlProtocolTest, SilentDriveEndsTheHandshakeNinetyTicksAfterTheCommandByte) {
  for (uint32_t startTicks : kWaitStarts) {
    start();
    detectAndSettle();
    faults().deadDrive = true;
    machine().clock().setTicksOfDay(startTicks);

    Outcome got = callOutcome(svcStop);

    EXPECT_EQ(got, (Outcome{errNoResponse, 0})) << "start " << startTicks;
    EXPECT_EQ(ticksSince("out 300 80"), 90u) << "start " << startTicks;
    EXPECT_EQ(machine().clock().ticksOfDay(), (startTicks + 90) % sim::kTicksPerDay);
  }
}

TEST_F(ControlProtocolTest, MissingCompletionEndsTheWait364TicksAfterTheAcknowledgement) {
  for (uint32_t startTicks : kWaitStarts) {
    start();
    detectAndSettle();
    faults().silentAfterAckOf = 0x80;
    machine().clock().setTicksOfDay(startTicks);

    Outcome got = callOutcome(svcStop);

    EXPECT_EQ(got, (Outcome{errNoResponse, 0})) << "start " << startTicks;
    EXPECT_EQ(ticksSince("in 300 01"), 364u) << "start " << startTicks;
  }
}

TEST_F(ControlProtocolTest, MissingReplyByteEndsTheWaitNinetyTicksAfterTheAcknowledgement) {
  for (uint32_t startTicks : kWaitStarts) {
    start();
    detectAndSettle();
    faults().silentAfterAckOf = 0x20;
    machine().clock().setTicksOfDay(startTicks);

    Outcome got = callOutcome(svcGetStatus);

    EXPECT_EQ(got, (Outcome{errNoResponse, 0})) << "start " << startTicks;
    EXPECT_EQ(ticksSince("in 300 01"), 90u) << "start " << startTicks;
  }
}

TEST_F(ControlProtocolTest, ReplyCutAfterFiveBytesKeepsThemAndFailsNinetyTicksAfterTheReplyBegan) {
  start();
  detectAndSettle();
  faults().cutReplyOf = 0xB0;
  faults().cutReplyAfterBytes = 5;
  const platform::FarPtr buffer = {0x0000, 0x6000};
  fillMemory(0x60000, 10, 0xEE);
  const std::array<uint8_t, 10> frame = drive().currentQFrame();
  ServiceArgs args = {};
  args.buffer = buffer;

  Outcome got = callOutcome(svcReadQChannel, args);

  EXPECT_EQ(got, (Outcome{errRejected, 0}));
  // The completion byte 00h is the second data read; the reply began there.
  std::vector<const TimedAccess*> dataReads;
  for (const TimedAccess& t : timedTrace())
    if (t.access.kind == sim::IoAccess::Kind::read && t.access.port == 0x300) dataReads.push_back(&t);
  ASSERT_EQ(dataReads.size(), 7u) << formatTrace(trace());  // ack, completion, five bytes
  EXPECT_EQ(elapsedTicks() - dataReads[1]->tick, 90u);
  const std::vector<uint8_t> stored = memoryBytes(buffer, 10);
  EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 5}), hexBytes({frame.begin(), frame.begin() + 5}));
  EXPECT_EQ(hexBytes({stored.begin() + 5, stored.end()}), "EE EE EE EE EE");
}

TEST_F(ControlProtocolTest, CompletionCodeZeroIsSuccessAndAnyOtherIsADriveError) {
  struct Case {
    uint8_t code;
    Outcome expected;
  };
  for (const Case& c : {Case{0x00, {errNone, 0x01}}, Case{0x14, {errDriveError, 0x14}}, Case{0x13, {errDriveError, 0x13}}}) {
    start();
    detectAndSettle();
    if (c.code != 0) {
      faults().failCommand = 0x80;
      faults().failCode = c.code;
    }

    EXPECT_EQ(callOutcome(svcStop), c.expected) << "code " << hexDigits(c.code, 2);
  }
}

TEST_F(ControlProtocolTest, CommandAfterAFailureStartsAFreshHandshake) {
  start();
  detectAndSettle();
  faults().silentAfterAckOf = 0x80;
  EXPECT_EQ(callOutcome(svcStop).error, errNoResponse);
  faults().silentAfterAckOf.reset();
  clearTrace();

  Outcome got = callOutcome(svcGetStatus);

  EXPECT_EQ(got.error, errNone) << got << "\n" << formatTrace(trace());
  EXPECT_EQ(protocolTrace().front(), "out 302 08");
}

}  // namespace
}  // namespace controltest
