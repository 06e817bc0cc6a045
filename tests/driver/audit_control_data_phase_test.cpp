// The data phase where the drive's answers and the buffer's place are less
// ordinary: a status byte of each class in place of a sector, raw sectors
// whose buffer runs into the next segment or across a 64 KB DMA page, and a
// sector wait that spans midnight.
#include <algorithm>

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "driver/control/dma_setup.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using namespace driver;

constexpr uint32_t kFirstFrame = 170;  // 00:02:20

ServiceArgs readAt(platform::FarPtr buffer, uint16_t count) {
  ServiceArgs a = {};
  a.minute = 0;
  a.second = 2;
  a.frame = 20;
  a.sectorCount = count;
  a.buffer = buffer;
  return a;
}

class AuditControlDataPhaseTest : public ControlTest {
 protected:
  // channel -1: programmed I/O.
  void startOn(int channel) {
    sim::MachineConfig c = withDataDisc();
    if (channel >= 0) c.dmaChannel = channel;
    start(c);
    if (channel >= 0) {
      ASSERT_TRUE(configureDma(static_cast<uint8_t>(channel)));
    }
    detectAndSettle();
  }

  // Sector k of a raw read stored at `linear`: the sync field, then the
  // drive's 2340 bytes of frame kFirstFrame + k.
  void expectRawSectors(uint32_t linear, uint32_t count, const std::string& label) {
    std::vector<uint8_t> raw(2352);
    for (uint32_t k = 0; k < count; ++k) {
      const std::vector<uint8_t> stored = memoryBytes(linear + k * 2352, 2352);
      EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 12}), "00 FF FF FF FF FF FF FF FF FF FF 00 ")
          << label << ", sector " << k;
      drive().disc()->readSector(kFirstFrame + k, raw.data());
      EXPECT_TRUE(std::equal(stored.begin() + 12, stored.end(), raw.begin() + 12)) << label << ", sector " << k;
    }
  }
};

TEST_F(AuditControlDataPhaseTest, StatusByteInPlaceOfTheFirstSectorFailsByItsHighNibble) {
  struct Case {
    uint8_t status;
    uint8_t error;
  };
  const Case cases[] = {
      {0x21, errDataError}, {0x13, errDriveError}, {0x35, errNoResponse}, {0x05, errDriveError},
  };
  for (const Case& c : cases) {
    startOn(-1);
    faults().statusInPlaceOfSector = c.status;
    faults().statusAfterSectors = 0;
    fillMemory(0x50000, 16, 0xEE);

    Outcome got = callOutcome(svcReadCooked, readAt({0x0000, 0x5000}, 2));

    EXPECT_EQ(got.error, c.error) << "status " << hexBytes({c.status}) << ": " << got;
    EXPECT_EQ(block().sectorsDone, 0) << hexBytes({c.status});
    EXPECT_EQ(hexBytes(memoryBytes(0x50000, 4)), "EE EE EE EE ") << hexBytes({c.status});
    // The status byte was the drive's last word: the next command is heard.
    EXPECT_EQ(callOutcome(svcGetStatus).error, errNone) << hexBytes({c.status});
  }
}

// 2000:F000, 2000:F930, then the offset carries: 3000:0260.
TEST_F(AuditControlDataPhaseTest, RawSectorsRunIntoTheNextSegmentByEveryTransferMethod) {
  for (int channel : {-1, 3, 5}) {
    startOn(channel);
    fillMemory(0x2F000, 3 * 2352 + 1, 0xEE);

    Outcome got = callOutcome(svcReadRaw, readAt({0xF000, 0x2000}, 3));

    const std::string label = "channel " + std::to_string(channel);
    ASSERT_EQ(got.error, errNone) << label << ": " << got;
    expectRawSectors(0x2F000, 3, label);
    EXPECT_EQ(memoryBytes(0x2F000 + 3 * 2352, 1)[0], 0xEE) << label;
    EXPECT_EQ(block().bufferSegment, 0x3000) << label;
    EXPECT_EQ(block().bufferOffset, 0x0260) << label;
  }
}

// At physical 1F800h the drive's part of a raw sector starts at 1F80Ch and
// runs 7F4h bytes to the page's end and 130h beyond: two blocks, on the
// word channel as on the byte channel.
TEST_F(AuditControlDataPhaseTest, RawSectorAcrossA64KPageIsSplitOnBothKindsOfChannel) {
  struct Case {
    int channel;
    std::vector<std::string> counts;  // the count register's writes
  };
  const Case cases[] = {
      {1, {"out 03 F3", "out 03 07", "out 03 2F", "out 03 01"}},  // 7F4h and 130h bytes
      {5, {"out C6 F9", "out C6 03", "out C6 97", "out C6 00"}},  // 3FAh and 98h words
  };
  for (const Case& c : cases) {
    startOn(c.channel);

    Outcome got = callOutcome(svcReadRaw, readAt({0xF800, 0x1000}, 1));

    const std::string label = "channel " + std::to_string(c.channel);
    ASSERT_EQ(got.error, errNone) << label << ": " << got;
    expectRawSectors(0x1F800, 1, label);
    std::vector<std::string> counts;
    const uint16_t countPort = c.channel == 1 ? 0x03 : 0xC6;
    for (const sim::IoAccess& a : trace())
      if (a.kind == sim::IoAccess::Kind::write && a.port == countPort) counts.push_back(sim::formatAccess(a));
    EXPECT_EQ(counts, c.counts) << label << "\n" << formatTrace(trace()).substr(0, 3000);
  }
}

TEST_F(AuditControlDataPhaseTest, SectorWaitThatSpansMidnightEnds364TicksAfterThePreviousSector) {
  startOn(-1);
  faults().stopAfterSectors = 1;
  machine().clock().setTicksOfDay(sim::kTicksPerDay - 100);

  Outcome got = callOutcome(svcReadCooked, readAt({0x0000, 0x5000}, 2));

  EXPECT_EQ(got.error, errNoResponse) << got;
  EXPECT_EQ(block().sectorsDone, 1);
  const TimedAccess* lastBlock = nullptr;
  for (const TimedAccess& t : timedTrace())
    if (t.access.kind == sim::IoAccess::Kind::readBlock) lastBlock = &t;
  ASSERT_NE(lastBlock, nullptr) << formatTrace(trace());
  EXPECT_EQ(elapsedTicks() - lastBlock->tick, 364u);
  EXPECT_LT(machine().clock().ticksOfDay(), 364u) << "the wait ran past midnight";
}

}  // namespace
}  // namespace controltest
