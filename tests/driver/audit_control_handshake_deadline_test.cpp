// Which deadline each wait of an exchange runs against: the command byte's
// 90 ticks cover the parameters' acknowledgement too, and the drive's
// identification gets 364 ticks for its length byte, then 90 for the rest.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using namespace driver;

class AuditControlHandshakeDeadlineTest : public ControlTest {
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
TEST_F(AuditControlHandshakeDeadlineTest, ParameterAcknowledgementIsAwaitedAgainstTheCommandBytesDeadline) {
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
  EXPECT_EQ(hexBytes(writesTo(0x300)), "71 00 03 00 ");
}

TEST_F(AuditControlHandshakeDeadlineTest, IdentificationLengthByteGets364TicksAndItsBytes90) {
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
