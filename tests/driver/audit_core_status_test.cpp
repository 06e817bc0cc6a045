// The drive-status questions as requests meet them: whether a play still
// runs, whether data may be read, and where the head is, each from the
// status byte and Q frame a scripted drive answers with.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/image.h"
#include "host/request_client.h"
#include "host/host_driver.h"
#include "read_fixture.h"
#include "read_scripted_card.h"
#include "sim/pc/pc.h"
#include "tests/support/case_names.h"

namespace readtest {
namespace {

constexpr FarPtr kBuffer = {0x0000, 0x5000};

using ScriptedStatusTest = ScriptedCardTest;

TEST_F(ScriptedStatusTest, ReadLongAgainstThePlayingAndDataBits) {
  struct Case {
    const char* what;
    uint8_t audioState;
    uint8_t driveStatus;
    const char* status;
    uint8_t audioStateAfter;
    bool read;
  };
  const Case cases[] = {
      {"own play, drive plays with bit 5 set", 1, 0x24, "0x830C", 1, false},
      {"own play, drive idle", 1, 0x20, "0x0100", 0, true},
      {"own play, drive paused", 1, 0x08, "0x0100", 0, true},
      {"no play, drive plays with bit 5 set", 0, 0x24, "0x0100", 0, true},
      {"no play, drive plays", 0, 0x04, "0x8102", 0, false},
  };
  for (const Case& c : cases) {
    card.received.clear();
    card.driveStatus = c.driveStatus;
    driver.image().request.audioState = c.audioState;
    EXPECT_EQ(hex0x(client.readLong(16, 1, kBuffer)), c.status) << c.what;
    EXPECT_EQ(driver.image().request.audioState, c.audioStateAfter) << c.what;
    EXPECT_EQ(sent(0x61), c.read ? 1 : 0) << c.what;
  }
}

// Location of Head (IOCTL input code 1) in HSG.
struct HeadCase {
  const char* what;
  uint8_t driveStatus;
  std::vector<uint8_t> frame;
  const char* status;
  uint32_t hsg;
  long statusPolls;
  long qReads;
  friend void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.what; }
};

class HeadPositionTest : public ScriptedStatusTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadPositionTest, FromTheQFrame) {
  const HeadCase& c = GetParam();
  card.driveStatus = c.driveStatus;
  card.qFrame = c.frame;
  hostplatform::IoctlAnswer a = client.ioctlInput({1, 0, 0xEE, 0xEE, 0xEE, 0xEE});
  EXPECT_EQ(hex0x(a.status), c.status) << c.what;
  if (a.status == 0x0100) {
    EXPECT_EQ(uint32_t(a.block[2] | a.block[3] << 8 | a.block[4] << 16 | uint32_t(a.block[5]) << 24), c.hsg)
        << c.what;
  }
  EXPECT_EQ(sent(0x20), c.statusPolls) << c.what;
  EXPECT_EQ(sent(0xB0), c.qReads) << c.what;
}

std::vector<uint8_t> frameAt(uint8_t amin, uint8_t asec, uint8_t aframe) {
  return {0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, amin, asec, aframe};
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HeadPositionTest,
    ::testing::Values(
        HeadCase{"99:00:10 is the last minute counted", 0x20, frameAt(0x99, 0x00, 0x10), "0x0100",
                 5940u * 75 + 10 - 150, 1, 1},
        HeadCase{"99:01:00 lies past 99 minutes", 0x20, frameAt(0x99, 0x01, 0x00), "0x0100", 0, 1, 1},
        HeadCase{"a drive busy for 800 polls", 0x2C, frameAt(0x00, 0x02, 0x00), "0x8102", 0, 800, 0},
        HeadCase{"800 frames with ADR 2", 0x20,
                 {0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}, "0x8102", 0, 800, 800},
        HeadCase{"door open", 0x60, frameAt(0x00, 0x02, 0x00), "0x8102", 0, 1, 0}),
    test_support::namedBy(&HeadCase::what));

}  // namespace
}  // namespace readtest

namespace readtest {
namespace {

// A start the drive cannot be given is refused, but the request has gone
// past its read mode (or its readiness and addressing mode): a paused play
// ends as it does when the drive refuses the address itself.
TEST_F(ScriptedStatusTest, RefusedStartStillEndsAPausedPlay) {
  struct Case {
    const char* what;
    uint8_t command;
    uint32_t start;
    Addressing addressing;
    const char* status;
  };
  const Case cases[] = {
      {"READ LONG at an HSG whose minute needs 9 bits", hostplatform::cmdReadLong, 1151850, Addressing::hsg,
       "0x810B"},
      {"READ LONG at Red Book minute 256", hostplatform::cmdReadLong, 0x01000200, Addressing::redBook, "0x810B"},
      {"READ LONG at minute 100, refused by the service", hostplatform::cmdReadLong, 0x00640000,
       Addressing::redBook, "0x810B"},
      {"SEEK whose seconds carry the minute past 255", hostplatform::cmdSeek, 0x00FFFFFF, Addressing::redBook,
       "0x8102"},
  };
  for (const Case& c : cases) {
    driver.image().request.audioState = driver::audioPaused;
    uint16_t status = c.command == hostplatform::cmdSeek ? client.seek(c.start, c.addressing)
                                                         : client.readLong(c.start, 1, kBuffer, c.addressing);
    EXPECT_EQ(hex0x(status), c.status) << c.what;
    EXPECT_EQ(driver.image().request.audioState, driver::audioStopped) << c.what;
  }
}

}  // namespace
}  // namespace readtest
