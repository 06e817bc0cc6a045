// What every read and seek asks before it acts: the address conversions,
// the media-change bookkeeping of the two status polls, whether a play
// still runs or data may be read, the head position from a Q frame, and a
// disc change that a read is the first to see.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/drive_status.h"
#include "read_fixture.h"
#include "read_scripted_card.h"
#include "sim/pc/pc.h"
#include "tests/support/case_names.h"

namespace readtest {
namespace {

// Host build only: the conversions themselves, called directly.
TEST(ReadAddressConversions, HsgRedBookAndBack) {
  struct Case {
    uint32_t hsg;
    uint32_t redBook;
  };
  const Case toRedBook[] = {{0, 0x00000200}, {16, 0x00000210}, {449849, 0x00633B4A}, {4350, 0x00010000}};
  for (const Case& c : toRedBook) EXPECT_EQ(hex0x(driver::hsgToRedBook(c.hsg), 8), hex0x(c.redBook, 8)) << c.hsg;
  const Case toHsg[] = {{0, 0x00000200}, {4350, 0x00010000}, {0xFFFFFFB5, 0x00000100}, {0xFFFFFF6A, 0},
                        {230 - 150, 0x00000250}};  // 00:02:80 counts on into 00:03:05
  for (const Case& c : toHsg)
    EXPECT_EQ(hex0x(driver::redBookToHsg(c.redBook), 8), hex0x(c.hsg, 8)) << hex0x(c.redBook, 8);
  EXPECT_EQ(hex0x(driver::redBookToHsg(0xFF000200), 8), hex0x(0, 8)) << "byte 3 is ignored";
}

TEST(ReadAddressConversions, BcdBytes) {
  EXPECT_EQ(driver::bcdToBinaryChecked(0x99).value, 99);
  EXPECT_TRUE(driver::bcdToBinaryChecked(0x99).valid);
  EXPECT_EQ(driver::bcdToBinaryChecked(0xA0).value, 0xA0);
  EXPECT_FALSE(driver::bcdToBinaryChecked(0xA0).valid);
}

class StatusPollTest : public ScriptedCardTest {
 protected:
  void settleFlags() {
    driver::RequestState& r = driver().image().request;
    r.prefetchBlocked = r.mediaChangedReport = r.tocUnread = 0;
    r.tocState = 0x00;
  }
  bool changeRecorded() {
    const driver::RequestState& r = driver().image().request;
    return r.prefetchBlocked && r.mediaChangedReport && r.tocUnread && r.tocState == 0xFF;
  }
  bool anyFlagSet() {
    const driver::RequestState& r = driver().image().request;
    return r.prefetchBlocked || r.mediaChangedReport || r.tocUnread || r.tocState != 0x00;
  }
};

TEST_P(StatusPollTest, MediaChangeRecordedByBothPolls) {
  struct Case {
    uint8_t status;
    bool byDrivePoll;
    bool byDevicePoll;
  };
  const Case cases[] = {{0x41, true, true}, {0x40, true, false}, {0x01, true, true}, {0x20, false, false}};
  for (const Case& c : cases) {
    card.driveStatus = card.deviceStatus = c.status;
    settleFlags();
    driver::StatusPoll a = driver::pollDriveStatus();
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(changeRecorded(), c.byDrivePoll) << "20h answered " << int(c.status);
    if (!c.byDrivePoll) {
      EXPECT_FALSE(anyFlagSet());
    }
    settleFlags();
    driver::StatusPoll b = driver::pollDeviceStatus();
    EXPECT_TRUE(b.ok());
    EXPECT_EQ(changeRecorded(), c.byDevicePoll) << "22h answered " << int(c.status);
    if (!c.byDevicePoll) {
      EXPECT_FALSE(anyFlagSet());
    }
  }
}

TEST_P(StatusPollTest, HeadPositionFromTheQFrame) {
  struct Case {
    const char* where;
    std::vector<uint8_t> frame;
    bool ok;
    uint32_t hsg;
  };
  const Case cases[] = {
      {"lead-in", {0x41, 0x00, 0xA0, 0x00, 0x01, 0x20, 0x00, 0x01, 0x00, 0x00}, true, 0},
      {"pregap at 00:01:50", {0x41, 0x01, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x01, 0x50}, false, 0},
      {"00:02:16", {0x41, 0x01, 0x01, 0x00, 0x00, 0x16, 0x00, 0x00, 0x02, 0x16}, true, 16},
      {"12:34:56", {0x41, 0x01, 0x01, 0x12, 0x32, 0x56, 0x00, 0x12, 0x34, 0x56}, true, (12 * 60 + 34) * 75 + 56 - 150},
  };
  for (const Case& c : cases) {
    card.qFrame = c.frame;
    driver::HeadPosition p = driver::readHeadPosition();
    EXPECT_EQ(p.ok, c.ok) << c.where;
    if (c.ok) {
      EXPECT_EQ(p.hsg, c.hsg) << c.where;
    }
  }
}

// The drive-status questions as requests meet them: whether a play still
// runs, whether data may be read, and where the head is, each from the
// status byte and Q frame a scripted drive answers with.
constexpr FarPtr kBuffer = {0x0000, 0x5000};

using ScriptedStatusTest = ScriptedCardTest;

TEST_P(ScriptedStatusTest, ReadLongAgainstThePlayingAndDataBits) {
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
    driver().image().request.audioState = c.audioState;
    EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), c.status) << c.what;
    EXPECT_EQ(driver().image().request.audioState, c.audioStateAfter) << c.what;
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

class HeadPositionTest : public test_support::CasesOnEachBuild<ScriptedCardFixture, HeadCase> {};

TEST_P(HeadPositionTest, FromTheQFrame) {
  const HeadCase& c = testCase();
  card.driveStatus = c.driveStatus;
  card.qFrame = c.frame;
  hostplatform::IoctlAnswer a = client().ioctlInput({1, 0, 0xEE, 0xEE, 0xEE, 0xEE});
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
    test_support::eachOnBothBuilds(::testing::Values(
        HeadCase{"99:00:10 is the last minute counted", 0x20, frameAt(0x99, 0x00, 0x10), "0x0100",
                 5940u * 75 + 10 - 150, 1, 1},
        HeadCase{"99:01:00 lies past 99 minutes", 0x20, frameAt(0x99, 0x01, 0x00), "0x0100", 0, 1, 1},
        HeadCase{"a drive busy for 800 polls", 0x2C, frameAt(0x00, 0x02, 0x00), "0x8102", 0, 800, 0},
        HeadCase{"800 frames with ADR 2", 0x20,
                 {0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}, "0x8102", 0, 800, 800},
        HeadCase{"door open", 0x60, frameAt(0x00, 0x02, 0x00), "0x8102", 0, 1, 0})),
    test_support::namedByOnBuild(&HeadCase::what));

// A start the drive cannot be given is refused, but the request has gone
// past its read mode (or its readiness and addressing mode): a paused play
// ends as it does when the drive refuses the address itself.
TEST_P(ScriptedStatusTest, RefusedStartStillEndsAPausedPlay) {
  struct Case {
    const char* what;
    uint8_t command;
    uint32_t start;
    Addressing addressing;
    const char* status;
  };
  const Case cases[] = {
      {"READ LONG at an HSG whose minute needs 9 bits", dosdev::cmdReadLong, 1151850, Addressing::hsg,
       "0x810B"},
      {"READ LONG at Red Book minute 256", dosdev::cmdReadLong, 0x01000200, Addressing::redBook, "0x810B"},
      {"READ LONG at minute 100, refused by the service", dosdev::cmdReadLong, 0x00640000,
       Addressing::redBook, "0x810B"},
      {"SEEK whose seconds carry the minute past 255", dosdev::cmdSeek, 0x00FFFFFF, Addressing::redBook,
       "0x8102"},
  };
  for (const Case& c : cases) {
    driver().image().request.audioState = driver::audioPaused;
    uint16_t status = c.command == dosdev::cmdSeek ? client().seek(c.start, c.addressing)
                                                         : client().readLong(c.start, 1, kBuffer, c.addressing);
    EXPECT_EQ(hex0x(status), c.status) << c.what;
    EXPECT_EQ(driver().image().request.audioState, driver::audioStopped) << c.what;
  }
}

// A disc change that the first request after it is a read to see: the
// drive reports its changed bit once, so whichever question carries it to
// the driver must remember it for the Media Changed query and the table of
// contents.
uint8_t mediaChanged(hostplatform::RequestClient& requests) {
  hostplatform::IoctlAnswer a = requests.ioctlInput({9, 0});
  EXPECT_EQ(hex0x(a.status), "0x0100");
  return a.block[1];
}

TEST_P(ReadTest, DiscChangeFirstSeenByAReadIsStillReportedAsChanged) {
  start();
  ASSERT_EQ(mediaChanged(client()), 0xFF) << "changed at load";
  ASSERT_EQ(mediaChanged(client()), 0x01) << "then not changed";
  ASSERT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "Audio Disk Info";
  ASSERT_EQ(image().request.tocUnread, 0);
  ASSERT_EQ(image().request.tocState, 0x00);

  std::shared_ptr<sim::Disc> another = sim::openDiscImage(imagePath_).value().disc;
  ASSERT_TRUE(machine().swapDisc(another));
  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x0100");
  EXPECT_EQ(image().request.tocUnread, 1) << "the table of contents is stale";
  EXPECT_EQ(image().request.tocState, 0xFF);
  EXPECT_EQ(mediaChanged(client()), 0xFF) << "the read's status query carried the change";
}

// A read with the tray open leaves "no disc" pending in the drive; the
// disc put in afterwards is then first reported together with that stale
// error.
TEST_P(ReadTest, DiscInsertedAfterAFailedReadIsReportedAsChanged) {
  start();
  ASSERT_EQ(mediaChanged(client()), 0xFF);
  ASSERT_EQ(mediaChanged(client()), 0x01);
  ASSERT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "Audio Disk Info";

  ASSERT_TRUE(machine().removeDisc());
  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x8102");
  std::shared_ptr<sim::Disc> another = sim::openDiscImage(imagePath_).value().disc;
  ASSERT_TRUE(machine().swapDisc(another));
  EXPECT_EQ(mediaChanged(client()), 0xFF);
  EXPECT_EQ(image().request.tocUnread, 1) << "the table of contents is stale";
  EXPECT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "and is read again";
}

INSTANTIATE_TEST_SUITE_P(Builds, StatusPollTest, test_support::bothBuilds(), test_support::namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, ScriptedStatusTest, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace readtest
