// The data phase of svcReadCooked and svcReadRaw at the service level:
// sectors into the caller's buffer by programmed I/O and by DMA on 8- and
// 16-bit channels, the buffer and address advance, and reads the drive
// ends early.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include <algorithm>

#include "control_fixture.h"
#include "driver/control/dma_setup.h"
#include "driver/control/sector_transfer.h"
#include "sim/pc/clock.h"

namespace controltest {
namespace {

using namespace driver;

constexpr uint32_t kFirstFrame = 170;  // 00:02:20

ServiceArgs readArgs(platform::FarPtr buffer, uint16_t count, uint8_t m = 0, uint8_t s = 2, uint8_t f = 20) {
  ServiceArgs a = {};
  a.minute = m;
  a.second = s;
  a.frame = f;
  a.sectorCount = count;
  a.buffer = buffer;
  return a;
}

std::vector<uint8_t> userSector(uint32_t frame) {
  std::vector<uint8_t> bytes(2048);
  sim::GeneratedDisc::userBytes(frame, bytes.data());
  return bytes;
}

// The machine with the card jumpered to `channel`, and the driver set to
// use it as /X: would (channel -1: programmed I/O).
sim::MachineConfig onChannel(int channel, uint32_t sectors = 3000) {
  sim::MachineConfig c = withDataDisc();
  c.disc = sim::GeneratedDisc::dataDisc(sectors);
  if (channel >= 0) c.dmaChannel = channel;
  return c;
}

class ControlReadTest : public ControlTest {
 protected:
  void startOn(int channel, uint32_t sectors = 3000) {
    start(onChannel(channel, sectors));
    if (channel >= 0) {
      ASSERT_TRUE(configureDma(static_cast<uint8_t>(channel)));
    }
    detectAndSettle();
  }

  // Accesses to the DMA controllers and page registers; reads without their
  // value (request bits come and go), a run of status polls as one.
  std::vector<std::string> dmaTrace() {
    std::vector<std::string> out;
    for (const sim::IoAccess& a : trace()) {
      if (a.port >= 0x100) continue;
      std::string line = sim::formatAccess(a);
      if (a.kind == sim::IoAccess::Kind::read) {
        line = line.substr(0, 5);
        if (!out.empty() && out.back() == line) continue;
      }
      out.push_back(line);
    }
    return out;
  }
  std::vector<bool> dmaInterruptFlags() {
    std::vector<bool> out;
    for (const TimedAccess& t : timedTrace())
      if (t.access.port < 0x100) out.push_back(t.interruptsEnabled);
    return out;
  }

  // Sector k of a raw read stored at `linear`: the sync field, then the
  // drive's 2340 bytes of frame kFirstFrame + k.
  void expectRawSectors(uint32_t linear, uint32_t count, const std::string& label) {
    std::vector<uint8_t> raw(2352);
    for (uint32_t k = 0; k < count; ++k) {
      const std::vector<uint8_t> stored = memoryBytes(linear + k * 2352, 2352);
      EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 12}), "00 FF FF FF FF FF FF FF FF FF FF 00")
          << label << ", sector " << k;
      drive().disc()->readSector(kFirstFrame + k, raw.data());
      EXPECT_TRUE(std::equal(stored.begin() + 12, stored.end(), raw.begin() + 12)) << label << ", sector " << k;
    }
  }
};

TEST_F(ControlReadTest, ThreeCookedSectorsInto2000F000CrossIntoTheNextSegment) {
  for (int channel : {-1, 3, 5}) {
    startOn(channel);
    fillMemory(0x2F000, 0x1800, 0xEE);
    const ServiceArgs args = readArgs({0xF000, 0x2000}, 3);
    const ServiceArgs copy = args;

    Outcome got = callOutcome(svcReadCooked, args);

    EXPECT_EQ(got.error, errNone) << "channel " << channel << ": " << got;
    EXPECT_EQ(memoryBytes(0x2F000, 2048), userSector(kFirstFrame)) << "channel " << channel;
    EXPECT_EQ(memoryBytes(0x2F800, 2048), userSector(kFirstFrame + 1)) << "channel " << channel;
    EXPECT_EQ(memoryBytes(0x30000, 2048), userSector(kFirstFrame + 2)) << "channel " << channel << ", 3000:0000";
    // The layer's copy moved on to the third sector; the caller's did not.
    EXPECT_EQ(block().bufferSegment, 0x3000);
    EXPECT_EQ(block().bufferOffset, 0x0000);
    EXPECT_EQ(block().sectorsRequested, 3);
    EXPECT_EQ(block().sectorsDone, 3);
    EXPECT_EQ(args.buffer.offset, copy.buffer.offset);
    EXPECT_EQ(args.buffer.segment, copy.buffer.segment);
    EXPECT_EQ(args.sectorCount, copy.sectorCount);
    EXPECT_EQ(args.frame, copy.frame);
  }
}

TEST_F(ControlReadTest, CommandCarriesTheAddressInBcdAndTheCountMostSignificantFirst) {
  startOn(-1);

  Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 2, 0, 2, 20));

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(hexBytes(writesTo(0x300)), "61 00 02 20 00 00 02");
  // 08h before the command, 04h after it, and 04h again as the transfer value.
  EXPECT_EQ(hexBytes(writesTo(0x302)), "08 04 04");
}

TEST_F(ControlReadTest, ProgrammedIoMovesEachSectorWithOneBlockInputInEitherAccessMode) {
  struct Case {
    sim::AccessMode mode;
    std::vector<std::string> perSector;  // the selection and the block input
  };
  const Case cases[] = {
      {sim::AccessMode::direct, {"insb 300 x2048"}},
      {sim::AccessMode::indexedFirst, {"out 303 00", "insb 300 x2048"}},
      {sim::AccessMode::indexedSecond, {"out 303 00", "insb 300 x2048"}},
  };
  for (const Case& c : cases) {
    start(cardAt(0x300, c.mode));
    setBasePort(0x300);
    detectAndSettle();

    Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 2));

    ASSERT_EQ(got.error, errNone) << got;
    const std::vector<std::string> t = protocolTrace();
    int blocks = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].rfind("insb", 0) != 0) continue;
      ++blocks;
      ASSERT_GE(i + 1, c.perSector.size());
      EXPECT_EQ(std::vector<std::string>(t.begin() + (i + 1 - c.perSector.size()), t.begin() + i + 1), c.perSector)
          << formatTrace(trace()).substr(0, 3000);
    }
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(memoryBytes(0x50800, 2048), userSector(kFirstFrame + 1));
  }
}

TEST_F(ControlReadTest, RawSectorsGetTheSyncFieldFromTheLayerAndTheRestFromTheDrive) {
  startOn(-1);
  fillMemory(0x50000, 2 * 2352 + 1, 0xEE);

  Outcome got = callOutcome(svcReadRaw, readArgs({0, 0x5000}, 2));

  ASSERT_EQ(got.error, errNone) << got;
  const std::string sync = "00 FF FF FF FF FF FF FF FF FF FF 00";
  std::vector<uint8_t> raw(2352);
  for (uint32_t k = 0; k < 2; ++k) {
    const std::vector<uint8_t> stored = memoryBytes(0x50000 + k * 2352, 2352);
    EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 12}), sync) << "sector " << k;
    drive().disc()->readSector(kFirstFrame + k, raw.data());
    EXPECT_TRUE(std::equal(stored.begin() + 12, stored.end(), raw.begin() + 12)) << "sector " << k;
  }
  EXPECT_EQ(memoryBytes(0x50000 + 2 * 2352, 1)[0], 0xEE);
  EXPECT_EQ(hexBytes(writesTo(0x300)), "62 00 02 20 00 00 02");
  EXPECT_EQ(block().rawRead, 1);
  // The drive sends 2340 bytes of each sector, in one block input.
  int blocks = 0;
  for (const sim::IoAccess& a : trace())
    if (a.kind == sim::IoAccess::Kind::readBlock) {
      EXPECT_EQ(a.count, 2340u);
      ++blocks;
    }
  EXPECT_EQ(blocks, 2);
}

TEST_F(ControlReadTest, StatusByteInPlaceOfASectorEndsTheRead) {
  struct Case {
    const char* name;
    uint8_t m, s, f;
    bool unreadable;
    bool disc;
    uint8_t error;
  };
  // Frame 170 is 00:02:20; the 3000-sector disc ends at frame 3150 (00:42:00).
  const Case cases[] = {
      {"uncorrectable sector, 21h", 0, 2, 20, true, true, errDataError},
      {"beyond the disc, 11h", 0, 42, 0, false, true, errDriveError},
      {"no disc, 31h", 0, 2, 20, false, false, errNoResponse},
  };
  for (const Case& c : cases) {
    sim::MachineConfig config = onChannel(-1);
    if (!c.disc) config.disc = nullptr;
    start(config);
    detectAndSettle();
    if (c.unreadable) faults().unreadableFrame = kFirstFrame;
    fillMemory(0x50000, 16, 0xEE);

    Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 2, c.m, c.s, c.f));

    EXPECT_EQ(got.error, c.error) << c.name << ": " << got;
    EXPECT_EQ(block().sectorsDone, 0) << c.name;
    EXPECT_EQ(hexBytes(memoryBytes(0x50000, 4)), "EE EE EE EE") << c.name;
  }
}

TEST_F(ControlReadTest, HighNibbleOfTheStatusByteGivesTheFailure) {
  struct Case {
    uint8_t status;
    uint8_t error;
  };
  const Case cases[] = {
      {0x05, errDriveError}, {0x13, errDriveError}, {0x10, errDriveError}, {0x21, errDataError},
      {0x2F, errDataError},  {0x35, errNoResponse}, {0x31, errNoResponse}, {0x00, errDriveError},
      {0x41, errDriveError}, {0xFF, errDriveError},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOfStatusByte(c.status), c.error) << hexBytes({c.status});
}

TEST_F(ControlReadTest, SectorsBeforeTheFailingOneStayInTheBuffer) {
  startOn(-1);
  faults().unreadableFrame = kFirstFrame + 1;

  Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 3));

  EXPECT_EQ(got.error, errDataError) << got;
  EXPECT_EQ(block().sectorsDone, 1);
  EXPECT_EQ(memoryBytes(0x50000, 2048), userSector(kFirstFrame));
}

TEST_F(ControlReadTest, DriveThatStopsAfterTwoOfThreeSectorsFails364TicksAfterTheSecond) {
  startOn(-1);
  faults().stopAfterSectors = 2;

  Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 3));

  EXPECT_EQ(got.error, errNoResponse) << got;
  EXPECT_EQ(block().sectorsDone, 2);
  EXPECT_EQ(memoryBytes(0x50000, 2048), userSector(kFirstFrame));
  EXPECT_EQ(memoryBytes(0x50800, 2048), userSector(kFirstFrame + 1));
  std::vector<uint64_t> blockTicks;
  for (const TimedAccess& t : timedTrace())
    if (t.access.kind == sim::IoAccess::Kind::readBlock) blockTicks.push_back(t.tick);
  ASSERT_EQ(blockTicks.size(), 2u);
  EXPECT_EQ(elapsedTicks() - blockTicks[1], 364u);
}

TEST_F(ControlReadTest, ReadPastTheLastAddressStoresTheFirstSectorThenFails) {
  // 99:59:74 is frame 449999; the disc must reach it.
  startOn(-1, 449850);
  fillMemory(0x50000, 4096, 0xEE);

  Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 2, 99, 59, 74));

  EXPECT_EQ(got.error, errBadParameter) << got;
  EXPECT_EQ(block().sectorsDone, 1);
  EXPECT_EQ(memoryBytes(0x50000, 2048), userSector(449999));
  EXPECT_EQ(hexBytes(memoryBytes(0x50800, 4)), "EE EE EE EE");
}

TEST_F(ControlReadTest, AddressAdvanceCarriesFramesIntoSecondsAndMinutes) {
  startOn(-1);

  // 00:02:74, 00:03:00 and 00:03:01 are frames 224, 225 and 226.
  Outcome got = callOutcome(svcReadCooked, readArgs({0, 0x5000}, 3, 0, 2, 74));

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(memoryBytes(0x50000, 2048), userSector(224));
  EXPECT_EQ(memoryBytes(0x51000, 2048), userSector(226));
  EXPECT_EQ(block().minute, 0);
  EXPECT_EQ(block().second, 3);
  EXPECT_EQ(block().frame, 1);
}

TEST_F(ControlReadTest, SixteenBitChannelAboveAnOddPageUsesItsLowBitAsAddressBit16) {
  startOn(6);

  Outcome got = callOutcome(svcReadCooked, readArgs({0x0000, 0x3000}, 1));  // physical 30000h

  EXPECT_EQ(got.error, errNone) << got;
  const std::vector<std::string> dma = dmaTrace();
  const std::vector<std::string> programming = {"out 89 02", "out C8 00", "out C8 80"};
  EXPECT_TRUE(std::search(dma.begin(), dma.end(), programming.begin(), programming.end()) != dma.end())
      << formatTrace(trace());
  EXPECT_EQ(memoryBytes(0x30000, 2048), userSector(kFirstFrame));
}

TEST_F(ControlReadTest, InterruptsAreMaskedOnlyWhileTheControllerIsProgrammed) {
  startOn(1);

  Outcome got = callOutcome(svcReadCooked, readArgs({0xF800, 0x1000}, 1));

  EXPECT_EQ(got.error, errNone) << got;
  const std::vector<bool> flags = dmaInterruptFlags();
  ASSERT_GE(flags.size(), 11u);
  // Flip-flop to the high count byte with interrupts off; the unmask and the
  // waiting with them on.
  for (size_t i = 0; i < 9; ++i) EXPECT_FALSE(flags[i]) << "access " << i;
  for (size_t i = 9; i < flags.size(); ++i) EXPECT_TRUE(flags[i]) << "access " << i;
  EXPECT_TRUE(pc().interruptsEnabled());
}

TEST_F(ControlReadTest, OddBufferOnASixteenBitChannelFallsBackToProgrammedIo) {
  startOn(5);
  fillMemory(0x50000, 2 * 2048 + 2, 0xEE);

  Outcome got = callOutcome(svcReadCooked, readArgs({0x0001, 0x5000}, 2));

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(block().pioFallback, 1);
  EXPECT_EQ(hexBytes(writesTo(0x302)), "08 04 04");
  EXPECT_TRUE(dmaTrace().empty()) << formatTrace(trace());
  EXPECT_EQ(memoryBytes(0x50001, 2048), userSector(kFirstFrame));
  EXPECT_EQ(memoryBytes(0x50801, 2048), userSector(kFirstFrame + 1));
  EXPECT_EQ(memoryBytes(0x50000, 1)[0], 0xEE);

  // The next read decides afresh.
  ASSERT_EQ(callOutcome(svcReadCooked, readArgs({0x0000, 0x5000}, 1)).error, errNone);
  EXPECT_EQ(block().pioFallback, 0);
}

TEST_F(ControlReadTest, OddBufferOnAnEightBitChannelStaysOnDma) {
  startOn(3);

  Outcome got = callOutcome(svcReadCooked, readArgs({0x0001, 0x5000}, 1));

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(block().pioFallback, 0);
  EXPECT_FALSE(dmaTrace().empty());
  EXPECT_EQ(memoryBytes(0x50001, 2048), userSector(kFirstFrame));
}

TEST_F(ControlReadTest, DmaBlockThatNeverCompletesMasksTheChannelAndIsADataError) {
  startOn(1);
  machine().dma().setFault(1, sim::DmaFault::stopBeforeTerminalCount);

  Outcome got = callOutcome(svcReadCooked, readArgs({0x0000, 0x5000}, 1));

  EXPECT_EQ(got.error, errDataError) << got;
  const std::vector<sim::IoAccess> t = trace();
  size_t statusPolls = 0;
  for (const sim::IoAccess& a : t)
    if (a.kind == sim::IoAccess::Kind::read && a.port == 0x08) ++statusPolls;
  EXPECT_EQ(statusPolls, 1u + 65536u);  // the discarded read, then the wait
  const std::vector<std::string> dma = dmaTrace();
  EXPECT_EQ(dma.back(), "out 0A 05") << formatTrace(t).substr(0, 2000);
}

TEST_F(ControlReadTest, RawSectorsByDmaStartTheBlockAfterTheSyncField) {
  startOn(3);
  fillMemory(0x50000, 2352, 0xEE);

  Outcome got = callOutcome(svcReadRaw, readArgs({0x0000, 0x5000}, 1));

  EXPECT_EQ(got.error, errNone) << got;
  const std::vector<std::string> dma = dmaTrace();
  // 924h bytes (count 923h) at 5:000C.
  const std::vector<std::string> programming = {"out 82 05", "out 06 0C", "out 06 00", "out 07 23", "out 07 09"};
  EXPECT_TRUE(std::search(dma.begin(), dma.end(), programming.begin(), programming.end()) != dma.end())
      << formatTrace(trace());
  const std::vector<uint8_t> stored = memoryBytes(0x50000, 2352);
  EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 12}), "00 FF FF FF FF FF FF FF FF FF FF 00");
  std::vector<uint8_t> raw(2352);
  drive().disc()->readSector(kFirstFrame, raw.data());
  EXPECT_TRUE(std::equal(stored.begin() + 12, stored.end(), raw.begin() + 12));
}

// Where the drive's answers and the buffer's place are less ordinary: a
// status byte of each class in place of a sector, raw sectors whose buffer
// runs into the next segment, and a sector wait that spans midnight. (A
// block across a 64 KB DMA page is read through the driver's entries, on
// both builds, in read_dma_test.cpp.)
TEST_F(ControlReadTest, StatusByteInPlaceOfTheFirstSectorFailsByItsHighNibble) {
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

    Outcome got = callOutcome(svcReadCooked, readArgs({0x0000, 0x5000}, 2));

    EXPECT_EQ(got.error, c.error) << "status " << hexBytes({c.status}) << ": " << got;
    EXPECT_EQ(block().sectorsDone, 0) << hexBytes({c.status});
    EXPECT_EQ(hexBytes(memoryBytes(0x50000, 4)), "EE EE EE EE") << hexBytes({c.status});
    // The status byte was the drive's last word: the next command is heard.
    EXPECT_EQ(callOutcome(svcGetStatus).error, errNone) << hexBytes({c.status});
  }
}

// 2000:F000, 2000:F930, then the offset carries: 3000:0260.
TEST_F(ControlReadTest, RawSectorsRunIntoTheNextSegmentByEveryTransferMethod) {
  for (int channel : {-1, 3, 5}) {
    startOn(channel);
    fillMemory(0x2F000, 3 * 2352 + 1, 0xEE);

    Outcome got = callOutcome(svcReadRaw, readArgs({0xF000, 0x2000}, 3));

    const std::string label = "channel " + std::to_string(channel);
    ASSERT_EQ(got.error, errNone) << label << ": " << got;
    expectRawSectors(0x2F000, 3, label);
    EXPECT_EQ(memoryBytes(0x2F000 + 3 * 2352, 1)[0], 0xEE) << label;
    EXPECT_EQ(block().bufferSegment, 0x3000) << label;
    EXPECT_EQ(block().bufferOffset, 0x0260) << label;
  }
}

TEST_F(ControlReadTest, SectorWaitThatSpansMidnightEnds364TicksAfterThePreviousSector) {
  startOn(-1);
  faults().stopAfterSectors = 1;
  machine().clock().setTicksOfDay(sim::kTicksPerDay - 100);

  Outcome got = callOutcome(svcReadCooked, readArgs({0x0000, 0x5000}, 2));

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
