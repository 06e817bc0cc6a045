// The drive control layer as VEL001.SYS runs it on the emulated processor,
// beside the host build: a card reached through its index register, DMA
// blocks split at a 64 KB page or given up for an odd buffer, and a sector
// wait that spans midnight.
#include <gtest/gtest.h>

#include "realmode_rig.h"
#include "sim/pc/clock.h"

namespace drivertest {
namespace {

using hostplatform::FarPtr;

constexpr FarPtr kBuffer = {0x0000, 0x5000};

std::vector<uint8_t> bytesAt(OnePc& pc, FarPtr at, size_t n) {
  std::vector<uint8_t> out(n);
  pc.memory().readBlock(sim::linearAddress(at.segment, at.offset), out.data(), n);
  return out;
}

TEST_F(RealModeTest, IndexedCardAnswersTheFileAsTheHostBuild) {
  for (sim::AccessMode mode : {sim::AccessMode::indexedFirst, sim::AccessMode::indexedSecond}) {
    sim::MachineConfig config = withDataDisc();
    config.accessMode = mode;
    start(config);
    const char* line = "C:\\CDROM\\VEL001.SYS /P:300";
    file().client().init(line);
    host().client().init(line);
    EXPECT_EQ(file().takeConsole(), host().takeConsole());
    EXPECT_EQ(file().driver().image().control.indexedAccess, 1);
    EXPECT_EQ(file().driver().image().control.statusIndex, host().driver().image().control.statusIndex);

    for (hostplatform::ReadMode read : {hostplatform::ReadMode::cooked, hostplatform::ReadMode::raw}) {
      const size_t bytes = 2 * (read == hostplatform::ReadMode::raw ? 2352 : 2048);
      file().trace.clear();
      host().trace.clear();
      EXPECT_EQ(hexDigits(file().client().readLong(40, 2, kBuffer, hostplatform::Addressing::hsg, read)), "0100");
      EXPECT_EQ(hexDigits(host().client().readLong(40, 2, kBuffer, hostplatform::Addressing::hsg, read)), "0100");
      EXPECT_TRUE(bytesAt(file(), kBuffer, bytes) == bytesAt(host(), kBuffer, bytes));
      EXPECT_TRUE(portCycles(file().trace) == portCycles(host().trace)) << "the same port cycles";
    }
  }
}

TEST(RealModeDmaBlocks, SplitAndOddBufferAsTheHostBuild) {
  struct Case {
    int channel;
    FarPtr buffer;
    hostplatform::ReadMode mode;
  };
  const Case cases[] = {
      {1, {0xF900, 0x1000}, hostplatform::ReadMode::cooked},  // 700h bytes, then 100h
      {5, {0xF800, 0x1000}, hostplatform::ReadMode::raw},     // words on both sides of 20000h
      {5, {0x0001, 0x5000}, hostplatform::ReadMode::cooked},  // odd: programmed I/O
  };
  for (const Case& c : cases) {
    sim::MachineConfig config = withDataDisc();
    config.dmaChannel = c.channel;
    OnePc file(config, DriverBuild::file), host(config, DriverBuild::host);
    const std::string line = "C:\\CDROM\\VEL001.SYS /X:" + std::to_string(c.channel);
    file.client().init(line);
    host.client().init(line);
    file.trace.clear();
    host.trace.clear();
    const size_t bytes = 2 * (c.mode == hostplatform::ReadMode::raw ? 2352 : 2048);
    EXPECT_EQ(hexDigits(file.client().readLong(40, 2, c.buffer, hostplatform::Addressing::hsg, c.mode)), "0100");
    EXPECT_EQ(hexDigits(host.client().readLong(40, 2, c.buffer, hostplatform::Addressing::hsg, c.mode)), "0100");
    EXPECT_TRUE(bytesAt(file, c.buffer, bytes) == bytesAt(host, c.buffer, bytes)) << "channel " << c.channel;
    EXPECT_TRUE(portCycles(file.trace) == portCycles(host.trace)) << "channel " << c.channel;
    EXPECT_TRUE(file.binary()->failedCalls().empty());
  }
}

TEST_F(RealModeTest, SectorWaitAcrossMidnightEndsAsInTheHostBuild) {
  start();
  file().client().init("C:\\CDROM\\VEL001.SYS");
  host().client().init("C:\\CDROM\\VEL001.SYS");
  uint16_t status[2];
  uint64_t ticks[2];
  OnePc* pcs[2] = {&file(), &host()};
  for (int i = 0; i < 2; ++i) {
    OnePc& pc = *pcs[i];
    pc.machine().drive().faults().stopAfterSectors = 1;
    pc.machine().clock().setTicksOfDay(sim::kTicksPerDay - 100);
    const uint64_t before = pc.machine().clock().elapsedTicks();
    status[i] = pc.client().readLong(40, 2, kBuffer);
    ticks[i] = pc.machine().clock().elapsedTicks() - before;
  }
  EXPECT_EQ(hexDigits(status[0]), hexDigits(status[1]));
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_LT(ticks[0], 400u) << "the wait ended after its own length, not a day later";
  EXPECT_LT(file().machine().clock().ticksOfDay(), 364u);
}

}  // namespace
}  // namespace drivertest
