// How READ LONG reports a read that went wrong: each way a drive can fail a
// read, and each of the driver's own refusals, with the status word DOS gets
// and what is left in the buffer.
#include <gtest/gtest.h>

#include "host/request_client.h"
#include "host/host_driver.h"
#include "read_fixture.h"
#include "read_scripted_card.h"
#include "sim/pc/pc.h"

namespace readtest {
namespace {

constexpr FarPtr kBuffer = {0x0000, 0x5000};

using ScriptedReadTest = ScriptedCardTest;

TEST_P(ScriptedReadTest, StatusByteInPlaceOfTheFirstSectorByItsClass) {
  struct Case {
    uint8_t statusByte;
    const char* status;
  };
  const Case cases[] = {
      {0x21, "0x8104"},  // data error: CRC error
      {0x13, "0x8102"},  // drive error: not ready
      {0x35, "0x8102"},  // not ready
      {0x05, "0x8102"},  // any other class counts as a drive error
  };
  for (const Case& c : cases) {
    card.sectors = {c.statusByte};
    EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), c.status) << "status byte " << int(c.statusByte);
  }
}

TEST_P(ScriptedReadTest, DriveThatStopsAfterTwoOfThreeSectors) {
  card.sectors = {ScriptedCard::kData, ScriptedCard::kData, ScriptedCard::kSilence};
  for (uint32_t i = 0; i < 3 * 2048; ++i) pc.memory().write8(0x50000 + i, 0xEE);
  uint64_t before = pc.clock().elapsedTicks();
  EXPECT_EQ(hex0x(client().readLong(16, 3, kBuffer)), "0x8102");
  uint64_t waited = pc.clock().elapsedTicks() - before;
  EXPECT_GE(waited, 364u) << "the wait for the third sector ran out";
  EXPECT_LT(waited, 370u) << "and gave up as soon as it did";
  EXPECT_NE(pc.memory().read8(0x50000 + 2048 + 2047), 0xEE) << "the second sector stays in the buffer";
  EXPECT_EQ(pc.memory().read8(0x50000 + 2 * 2048), 0xEE) << "nothing of the third";
}

TEST_P(ScriptedReadTest, ReadPast995974StoresTheFirstSectorThenFailsWithReadFault) {
  // 99:59:74 in Red Book form.
  EXPECT_EQ(hex0x(client().readLong(0x00633B4A, 2, kBuffer, Addressing::redBook)), "0x810B");
  EXPECT_NE(pc.memory().read8(0x50000), 0x00);
}

TEST_P(ScriptedReadTest, RefusalsBeforeTheDriveIsAsked) {
  struct Case {
    const char* what;
    uint32_t start;
    Addressing addressing;
    const char* status;
  };
  const Case cases[] = {
      {"second 60", 0x00003C00, Addressing::redBook, "0x810B"},
      {"minute 100", 0x00640000, Addressing::redBook, "0x810B"},
      {"HSG whose minute needs 9 bits", 1151850, Addressing::hsg, "0x810B"},
      {"HSG that wraps 32 bits", 0xFFFFFF00, Addressing::hsg, "0x810B"},
      {"Red Book minute 256", 0x01000200, Addressing::redBook, "0x810B"},
  };
  for (const Case& c : cases) {
    card.received.clear();
    EXPECT_EQ(hex0x(client().readLong(c.start, 1, kBuffer, c.addressing)), c.status) << c.what;
    for (uint8_t b : card.received) EXPECT_NE(b, 0x61) << c.what << ": no read command";
  }
}

TEST_P(ScriptedReadTest, DriveReportingAPlayTheDriverDidNotStartIsNotReady) {
  card.driveStatus = 0x04;  // playing, activity describes audio
  EXPECT_EQ(hex0x(client().readLong(16, 1, kBuffer)), "0x8102");
  for (uint8_t b : card.received) EXPECT_NE(b, 0x61);
}

// The same failures as the modelled drive produces them.
TEST_P(ReadTest, ModelledDriveFailures) {
  struct Case {
    const char* what;
    void (*arrange)(sim::Machine&);
    uint32_t start;
    uint16_t count;
    const char* status;
  };
  const Case cases[] = {
      {"uncorrectable second sector", [](sim::Machine& m) { m.drive().faults().unreadableFrame = 150 + 17; }, 16, 2,
       "0x8104"},
      {"start at the lead-out", [](sim::Machine&) {}, 64, 1, "0x8102"},
      {"read running into the lead-out", [](sim::Machine&) {}, 63, 2, "0x8102"},
      {"no disc", [](sim::Machine& m) { m.removeDisc(); }, 16, 1, "0x8102"},
      {"read command refused", [](sim::Machine& m) { m.drive().faults().refuseCommand = 0x61; }, 16, 1, "0x8102"},
      {"drive dead", [](sim::Machine& m) { m.drive().faults().deadDrive = true; }, 16, 1, "0x8102"},
      {"stalls after two of three", [](sim::Machine& m) { m.drive().faults().stopAfterSectors = 2; }, 16, 3,
       "0x8102"},
  };
  for (const Case& c : cases) {
    start();
    c.arrange(machine());
    fillMemory(0x50000, 2048, 0xEE);
    EXPECT_EQ(hex0x(client().readLong(c.start, c.count, kBuffer)), c.status) << c.what << "\n" << traceText();
  }
}

TEST_P(ReadTest, SectorsBeforeAnUnreadableOneStayInTheBuffer) {
  start();
  drive().faults().unreadableFrame = 150 + 18;
  EXPECT_EQ(hex0x(client().readLong(16, 3, FarPtr{0, 0x5000})), "0x8104");
  EXPECT_EQ(memory(0x50000, 2048), userSector(16));
  EXPECT_EQ(memory(0x50800, 2048), userSector(17));
}

INSTANTIATE_TEST_SUITE_P(Builds, ScriptedReadTest, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace readtest
