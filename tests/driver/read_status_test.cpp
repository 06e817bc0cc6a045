// What every read and seek asks before it acts: the address conversions,
// the media-change bookkeeping of the two status polls, and the head
// position from a Q frame.
#include <gtest/gtest.h>

#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/drive_status.h"
#include "read_fixture.h"
#include "read_scripted_card.h"
#include "sim/pc/pc.h"

namespace readtest {
namespace {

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
  StatusPollTest() { driver.activate(); }
  void settleFlags() {
    driver::RequestState& r = driver.image().request;
    r.prefetchBlocked = r.mediaChangedReport = r.tocUnread = 0;
    r.tocState = 0x00;
  }
  bool changeRecorded() {
    const driver::RequestState& r = driver.image().request;
    return r.prefetchBlocked && r.mediaChangedReport && r.tocUnread && r.tocState == 0xFF;
  }
  bool anyFlagSet() {
    const driver::RequestState& r = driver.image().request;
    return r.prefetchBlocked || r.mediaChangedReport || r.tocUnread || r.tocState != 0x00;
  }
};

TEST_F(StatusPollTest, MediaChangeRecordedByBothPolls) {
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

TEST_F(StatusPollTest, HeadPositionFromTheQFrame) {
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

}  // namespace
}  // namespace readtest
