// READ LONG by ISA DMA: the blocks the driver programs into the 8237 (read
// from the port trace), how a sector is split at a 64 KB boundary, 16-bit
// channels, and the data that arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_fixture.h"

namespace readtest {
namespace {

// The writes to the DMA controllers' ports and page registers, in order.
std::vector<std::string> dmaWrites(const std::vector<sim::IoAccess>& trace) {
  std::vector<std::string> out;
  for (const sim::IoAccess& a : trace) {
    bool dmaPort = a.port < 0x10 || (a.port >= 0x80 && a.port < 0x90) || (a.port >= 0xC0 && a.port < 0xE0);
    if (a.kind == sim::IoAccess::Kind::write && dmaPort) out.push_back(sim::formatAccess(a));
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}


struct Expected {
  const char* what;
  std::string switches;
  int channel;
  FarPtr buffer;
  uint32_t physical;
  std::vector<std::string> writes;
};

TEST_P(ReadTest, DmaBlocksHaveTheExactRegisterValues) {
  const Expected cases[] = {
      {"channel 1 at 1F800h: one block ending at the boundary", "/X:1", 1, FarPtr{0xF800, 0x1000}, 0x1F800,
       {"out 0C 00", "out 08 00", "out 0B 45", "out 83 01", "out 02 00", "out 02 F8", "out 03 FF", "out 03 07",
        "out 0A 01"}},
      {"channel 1 at 1F900h: split at 20000h", "/X:1", 1, FarPtr{0xF900, 0x1000}, 0x1F900,
       {"out 0C 00", "out 08 00", "out 0B 45", "out 83 01", "out 02 00", "out 02 F9", "out 03 FF", "out 03 06",
        "out 0A 01",
        "out 0C 00", "out 08 00", "out 0B 45", "out 83 02", "out 02 00", "out 02 00", "out 03 FF", "out 03 00",
        "out 0A 01"}},
      {"channel 5 at 20000h: word address and count", "/X:5", 5, FarPtr{0x0000, 0x2000}, 0x20000,
       {"out D8 00", "out D0 00", "out D6 45", "out 8B 02", "out C4 00", "out C4 00", "out C6 FF", "out C6 03",
        "out D4 01"}},
  };
  for (const Expected& c : cases) {
    ReadSetup setup;
    setup.switches = c.switches;
    setup.dmaChannel = c.channel;
    start(setup);
    fillMemory(c.physical, 2048, 0xEE);
    EXPECT_EQ(hex0x(client().readLong(16, 1, c.buffer)), "0x0100") << c.what;
    auto writes = dmaWrites(trace_);
    // The flip-flop clear takes whatever value; the driver's choice is 00h.
    EXPECT_EQ(joined(writes), joined(c.writes)) << c.what;
    EXPECT_EQ(memory(c.physical, 2048), userSector(16)) << c.what;
    EXPECT_EQ(machine().card()->controlValue(), c.channel < 4 ? 0x00 : 0x01) << c.what;
  }
}

TEST_P(ReadTest, SixteenBitChannelWithAnOddBufferFallsBackToProgrammedIo) {
  ReadSetup setup;
  setup.switches = "/X:5";
  setup.dmaChannel = 5;
  start(setup);
  EXPECT_EQ(hex0x(client().readLong(16, 2, FarPtr{0x0001, 0x5000})), "0x0100");
  EXPECT_TRUE(dmaWrites(trace_).empty()) << traceText();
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
