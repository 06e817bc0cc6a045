// READ LONG by ISA DMA: the blocks the driver programs into the 8237 (read
// from the port trace), how a sector is split at a 64 KB boundary, 16-bit
// channels, and the data that arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_fixture.h"

namespace readtest {
namespace {

using test_support::hexBytes;

// The accesses to the DMA controllers' ports and page registers, in order:
// writes with their value, reads without it (request bits come and go) and a
// run of status polls as one.
std::string dmaAccesses(const std::vector<sim::IoAccess>& trace) {
  std::string out, last;
  for (const sim::IoAccess& a : trace) {
    const bool dmaPort = a.port < 0x10 || (a.port >= 0x80 && a.port < 0x90) || (a.port >= 0xC0 && a.port < 0xE0);
    if (!dmaPort) continue;
    std::string line = sim::formatAccess(a);
    if (a.kind != sim::IoAccess::Kind::write) line = line.substr(0, 5);
    if (a.kind != sim::IoAccess::Kind::write && line == last) continue;
    out += line + "\n";
    last = line;
  }
  return out;
}

// One sector read by DMA into a buffer placed where the controller's 64 KB
// pages or its word addressing matter.
struct DmaBlocks {
  const char* what;
  int channel;
  FarPtr buffer;
  ReadMode mode;
  std::vector<std::string> accesses;  // flip-flop, status, command, mode, page, address, count, unmask, status
  friend void PrintTo(const DmaBlocks& c, std::ostream* os) { *os << c.what; }
};

class ReadDmaBlocks : public test_support::CasesOnEachBuild<ReadFixture, DmaBlocks> {};

// The blocks programmed one by one, and the sector in the buffer.
TEST_P(ReadDmaBlocks, SectorArrivesBlockByBlock) {
  const DmaBlocks& c = testCase();
  ReadSetup setup;
  setup.switches = "/X:" + std::to_string(c.channel);
  setup.dmaChannel = c.channel;
  start(setup);
  const bool raw = c.mode == ReadMode::raw;
  const uint32_t physical = sim::linearAddress(c.buffer.segment, c.buffer.offset), bytes = raw ? 2352 : 2048;
  fillMemory(physical, bytes + 1, 0xEE);

  EXPECT_EQ(hex0x(client().readLong(16, 1, c.buffer, Addressing::hsg, c.mode)), "0x0100");

  std::string expected;
  for (const std::string& line : c.accesses) expected += line + "\n";
  EXPECT_EQ(dmaAccesses(trace_), expected) << traceText();
  const std::vector<uint8_t> stored = memory(physical, bytes + 1);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + (raw ? 16 : 0), stored.begin() + (raw ? 2064 : 2048)), userSector(16));
  if (raw) {
    EXPECT_EQ(hexBytes({stored.begin(), stored.begin() + 12}), "00 FF FF FF FF FF FF FF FF FF FF 00");
  }
  EXPECT_EQ(stored.back(), 0xEE) << "nothing past the sector";
  EXPECT_EQ(machine().card()->controlValue(), c.channel < 4 ? 0x00 : 0x01) << "the card's DMA width";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDmaBlocks,
    test_support::eachOnBothBuilds(::testing::Values(
        DmaBlocks{"byte, one block ending at 64K", 1, FarPtr{0xF800, 0x1000}, ReadMode::cooked,
                  {"out 0C 00", "in 08", "out 08 00", "out 0B 45", "out 83 01", "out 02 00", "out 02 F8", "out 03 FF",
                   "out 03 07", "out 0A 01", "in 08"}},
        // 700h bytes at 1:F900, then 100h at 2:0000.
        DmaBlocks{"byte, block across 64K split", 1, FarPtr{0xF900, 0x1000},
                  ReadMode::cooked,
                  {"out 0C 00", "in 08", "out 08 00", "out 0B 45", "out 83 01", "out 02 00", "out 02 F9", "out 03 FF",
                   "out 03 06", "out 0A 01", "in 08",
                   "out 0C 00", "in 08", "out 08 00", "out 0B 45", "out 83 02", "out 02 00", "out 02 00", "out 03 FF",
                   "out 03 00", "out 0A 01", "in 08"}},
        // 400h words from word address 0 of the 128 KB page 1 (page register 02h).
        DmaBlocks{"word, counts words", 5, FarPtr{0x0000, 0x2000}, ReadMode::cooked,
                  {"out D8 00", "in D0", "out D0 00", "out D6 45", "out 8B 02", "out C4 00", "out C4 00", "out C6 FF",
                   "out C6 03", "out D4 01", "in D0"}},
        // The drive's part of a raw sector starts 12 bytes in, at 1F80Ch:
        // 7F4h bytes to the page's end and 130h beyond.
        DmaBlocks{"byte, raw sector across 64K", 1, FarPtr{0xF800, 0x1000}, ReadMode::raw,
                  {"out 0C 00", "in 08", "out 08 00", "out 0B 45", "out 83 01", "out 02 0C", "out 02 F8", "out 03 F3",
                   "out 03 07", "out 0A 01", "in 08",
                   "out 0C 00", "in 08", "out 08 00", "out 0B 45", "out 83 02", "out 02 00", "out 02 00", "out 03 2F",
                   "out 03 01", "out 0A 01", "in 08"}},
        // The same on the word channel: 3FAh words from word address FC06h
        // of the first 128 KB page, then 98h words.
        DmaBlocks{"word, raw sector across 64K", 5, FarPtr{0xF800, 0x1000}, ReadMode::raw,
                  {"out D8 00", "in D0", "out D0 00", "out D6 45", "out 8B 00", "out C4 06", "out C4 FC", "out C6 F9",
                   "out C6 03", "out D4 01", "in D0",
                   "out D8 00", "in D0", "out D0 00", "out D6 45", "out 8B 02", "out C4 00", "out C4 00", "out C6 97",
                   "out C6 00", "out D4 01", "in D0"}})),
    test_support::namedByOnBuild(&DmaBlocks::what));

TEST_P(ReadTest, SixteenBitChannelWithAnOddBufferFallsBackToProgrammedIo) {
  ReadSetup setup;
  setup.switches = "/X:5";
  setup.dmaChannel = 5;
  start(setup);
  EXPECT_EQ(hex0x(client().readLong(16, 2, FarPtr{0x0001, 0x5000})), "0x0100");
  EXPECT_EQ(dmaAccesses(trace_), "") << traceText();
  EXPECT_EQ(memory(0x50001, 2048), userSector(16));
  EXPECT_EQ(memory(0x50801, 2048), userSector(17));
  EXPECT_EQ(image().control.pioFallback, 1);
  EXPECT_EQ(machine().card()->controlValue(), 0x04) << "programmed I/O chosen for the whole read";
}

TEST_P(ReadTest, DmaReadsOfManySectorsMatchTheImage) {
  for (int channel : {1, 3, 5, 6}) {
    ReadSetup setup;
    setup.switches = "/X:" + std::to_string(channel);
    setup.dmaChannel = channel;
    start(setup);
    // 32 sectors from 1000:0800: 64 KB and 128 KB boundaries on the way.
    EXPECT_EQ(hex0x(client().readLong(8, 32, FarPtr{0x0800, 0x1000})), "0x0100") << "channel " << channel;
    for (uint32_t k = 0; k < 32; ++k)
      ASSERT_EQ(memory(0x10800 + k * 2048, 2048), userSector(8 + k)) << "channel " << channel << " sector " << k;
    // Raw too: 2352-byte sectors, the sync written by the driver itself.
    EXPECT_EQ(hex0x(client().readLong(8, 3, FarPtr{0x0000, 0x6000}, Addressing::hsg, ReadMode::raw)), "0x0100");
    for (uint32_t k = 0; k < 3; ++k) {
      auto raw = memory(0x60000 + k * 2352, 2352);
      EXPECT_EQ(raw[0], 0x00);
      EXPECT_EQ(raw[11], 0x00);
      EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 16, raw.begin() + 2064), userSector(8 + k));
    }
  }
}

// Each channel /X: accepts is programmed at its own controller's ports and
// page register: the sectors arrive only if every one of them is right.
TEST_P(ReadTest, EveryChannelTheSwitchAcceptsCarriesTheSectors) {
  for (int channel : {0, 1, 2, 3, 5, 6, 7}) {
    ReadSetup setup;
    setup.switches = "/X:" + std::to_string(channel);
    setup.dmaChannel = channel;
    start(setup);
    fillMemory(0x50000, 2 * 2048, 0xEE);
    EXPECT_EQ(hex0x(client().readLong(16, 2, FarPtr{0x0000, 0x5000})), "0x0100") << "channel " << channel;
    EXPECT_EQ(memory(0x50000, 2048), userSector(16)) << "channel " << channel;
    EXPECT_EQ(memory(0x50800, 2048), userSector(17)) << "channel " << channel;
    EXPECT_NE(dmaAccesses(trace_), "") << "channel " << channel << ": by DMA, not programmed I/O";
    EXPECT_TRUE(machine().dma().channelState(channel).masked) << "channel " << channel << " is masked again";
    EXPECT_EQ(machine().card()->controlValue(), channel < 4 ? 0x00 : 0x01) << "channel " << channel;
  }
}

TEST_P(ReadTest, DmaThatNeverReachesTerminalCountIsACrcError) {
  ReadSetup setup;
  setup.switches = "/X:1";
  setup.dmaChannel = 1;
  start(setup);
  machine().dma().setFault(1, sim::DmaFault::stopBeforeTerminalCount);
  EXPECT_EQ(hex0x(client().readLong(16, 1, FarPtr{0x0000, 0x5000})), "0x8104");
  EXPECT_TRUE(machine().dma().channelState(1).masked) << "the driver masks the channel it gave up on";
}

}  // namespace
}  // namespace readtest
