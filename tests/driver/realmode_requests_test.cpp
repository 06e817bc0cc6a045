// VEL001.SYS on the emulated processor against the host build of the same
// sources, request by request on two PCs built alike: the same report, the
// same status words, the same bytes, the same port accesses, whichever way
// the card is reached and the sectors move.
#include <gtest/gtest.h>

#include <functional>

#include "driver/image.h"
#include "protocol/request_packets.h"
#include "realmode_rig.h"
#include "sim/pc/clock.h"

namespace drivertest {
namespace {

using hostplatform::FarPtr;

constexpr const char* kVerboseLine = "C:\\CDROM\\VEL001.SYS /D:KORVEX1 /V";
constexpr FarPtr kBuffer = {0x0000, 0x5000};

std::vector<uint8_t> bytesAt(OnePc& pc, FarPtr at, size_t n) {
  std::vector<uint8_t> out(n);
  pc.memory().readBlock(sim::linearAddress(at.segment, at.offset), out.data(), n);
  return out;
}

TEST_F(RealModeTest, InitPrintsTheHostBuildsReportAndKeepsTheResidentCode) {
  start();
  hostplatform::InitAnswer f = file().client().init(kVerboseLine);
  hostplatform::InitAnswer h = host().client().init(kVerboseLine);
  const std::string report = file().takeConsole();
  EXPECT_EQ(report, host().takeConsole());
  EXPECT_NE(report.find("  Device Name        : KORVEX1\r\n  Transfer Mode      : Programmed I/O "), std::string::npos)
      << report;
  EXPECT_EQ(std::string(file().driver().image().header.name, 8), "KORVEX1 ");

  auto s = readDriverSymbols();
  EXPECT_EQ(hexDigits(f.breakAddress.segment), hexDigits(file().driver().segment()));
  EXPECT_EQ(hexDigits(f.breakAddress.offset), hexDigits(s["realmode_resident_end"].offset)) << "past the resident code";
  EXPECT_GT(f.breakAddress.offset, h.breakAddress.offset) << "the host build keeps only its records";
  EXPECT_EQ(f.units, 0);
  EXPECT_EQ(file().client().packetByte(offsetof(dosdev::InitRequest, driveNumber)), 0);
  EXPECT_EQ(f.status, 0) << "INIT stores no status word";
  EXPECT_EQ(file().trace, host().trace) << "the same port accesses in the same order";
}

TEST_F(RealModeTest, WithoutACardNothingIsKept) {
  sim::MachineConfig noCard = withDataDisc();
  noCard.cardPresent = false;
  start(noCard);
  hostplatform::InitAnswer f = file().client().init(kVerboseLine);
  const std::string report = file().takeConsole();
  host().client().init(kVerboseLine);
  EXPECT_EQ(report, host().takeConsole());
  EXPECT_NE(report.find("\r\n  Drive not ready, aborting installation\r\n"), std::string::npos) << report;
  EXPECT_EQ(hexDigits(f.breakAddress.segment) + ":" + hexDigits(f.breakAddress.offset),
            hexDigits(file().driver().segment()) + ":0000");
}

class RealModeInitialised : public RealModeTest {
 protected:
  void SetUp() override {
    RealModeTest::SetUp();
    start();
    file().client().init(kVerboseLine);
    host().client().init(kVerboseLine);
    file().takeConsole();
    host().takeConsole();
  }
};

TEST_F(RealModeInitialised, UnknownAndUnsupportedCommandsAnswer8103) {
  for (uint8_t code : {0x01, 0x02, 0x04, 0x07, 0x0F, 0x10, 0x11, 0x7F, 0x81, 0x86, 0x87, 0x8A, 0xFF}) {
    EXPECT_EQ(hexDigits(file().client().request(code)), "8103") << "command " << hexDigits(code, 2);
  }
}

TEST_F(RealModeInitialised, ASecondInitIsRefusedAndChangesNothing) {
  const driver::DriverImage before = file().driver().image();
  hostplatform::InitAnswer again = file().client().init("C:\\CDROM\\VEL001.SYS /D:OTHER /P:0340");
  EXPECT_EQ(hexDigits(again.status), "8103");
  EXPECT_EQ(file().takeConsole(), "");
  EXPECT_EQ(std::string(file().driver().image().header.name, 8), "KORVEX1 ");
  EXPECT_EQ(file().driver().image().control.basePort, before.control.basePort);
}

TEST_F(RealModeInitialised, OpenAndDeviceStatusAsTheHostBuild) {
  EXPECT_EQ(hexDigits(file().client().request(dosdev::cmdDeviceOpen)), "0100");
  EXPECT_EQ(file().driver().image().request.openCount, 1);
  hostplatform::IoctlAnswer f = file().client().ioctlInput({0x06, 0, 0, 0, 0});
  hostplatform::IoctlAnswer h = host().client().ioctlInput({0x06, 0, 0, 0, 0});
  EXPECT_EQ(hexDigits(f.status), hexDigits(h.status));
  EXPECT_EQ(f.block, h.block);
  EXPECT_EQ(hexDigits(f.status), "0100");
}

TEST_F(RealModeInitialised, ReadLongGivesTheDiscsBytes) {
  struct Case {
    const char* what;
    uint32_t start;
    uint16_t count;
    hostplatform::ReadMode mode;
    FarPtr buffer;
  } const cases[] = {
      {"one cooked sector", 16, 1, hostplatform::ReadMode::cooked, kBuffer},
      {"three cooked sectors across a segment end", 20, 3, hostplatform::ReadMode::cooked, FarPtr{0xF000, 0x2000}},
      {"two raw sectors", 30, 2, hostplatform::ReadMode::raw, kBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t sectorBytes = c.mode == hostplatform::ReadMode::raw ? 2352 : 2048;
    file().trace.clear();
    host().trace.clear();
    EXPECT_EQ(hexDigits(file().client().readLong(c.start, c.count, c.buffer, hostplatform::Addressing::hsg, c.mode)),
              "0100");
    EXPECT_EQ(hexDigits(host().client().readLong(c.start, c.count, c.buffer, hostplatform::Addressing::hsg, c.mode)),
              "0100");
    std::vector<uint8_t> got = bytesAt(file(), c.buffer, sectorBytes * c.count);
    EXPECT_TRUE(got == bytesAt(host(), c.buffer, sectorBytes * c.count)) << "bytes differ from the host build's";
    EXPECT_TRUE(portCycles(file().trace) == portCycles(host().trace)) << "the same port cycles";
    if (c.mode == hostplatform::ReadMode::cooked) {
      std::vector<uint8_t> want(2048);
      sim::GeneratedDisc::userBytes(c.start + 150, want.data());
      EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "first sector is not HSG " << c.start;
    }
  }
}

TEST_F(RealModeTest, IoctlInputAndAudioPlayAsTheHostBuild) {
  sim::MachineConfig config;
  config.disc = sim::GeneratedDisc::audioDisc(3, 4500, "0123456789012");
  start(config);
  file().client().init(kVerboseLine);
  host().client().init(kVerboseLine);
  EXPECT_EQ(file().takeConsole(), host().takeConsole());
  const std::vector<std::vector<uint8_t>> blocks = {
      {0x00, 0, 0, 0, 0},                         // device header address
      {0x01, 0, 0, 0, 0, 0},                      // location of head
      {0x04, 0, 0, 0, 0, 0, 0, 0, 0},             // audio channel info
      {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // drive bytes
      {0x07, 0, 0, 0},                            // sector size
      {0x08, 0, 0, 0, 0},                         // volume size
      {0x09, 0},                                  // media changed
      {0x0A, 0, 0, 0, 0, 0, 0},                   // audio disc info
      {0x0B, 2, 0, 0, 0, 0, 0},                   // audio track 2
      {0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // Q channel
      {0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // UPC code
      {0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // audio status
      {0x10, 0},                                  // beyond the table
  };
  for (const auto& block : blocks) {
    SCOPED_TRACE("IOCTL input " + hexDigits(block[0], 2));
    hostplatform::IoctlAnswer f = file().client().ioctlInput(block);
    hostplatform::IoctlAnswer h = host().client().ioctlInput(block);
    EXPECT_EQ(hexDigits(f.status), hexDigits(h.status));
    if (block[0] == 0x00) {
      // The far address of the device header: each driver's own segment.
      EXPECT_EQ(f.block[3] | (f.block[4] << 8), file().driver().segment());
      EXPECT_EQ(f.block[1] | (f.block[2] << 8), 0);
    } else {
      EXPECT_EQ(f.block, h.block);
    }
  }
  struct Step {
    const char* what;
    std::function<uint16_t(hostplatform::RequestClient&)> act;
  } const steps[] = {
      {"play", [](hostplatform::RequestClient& c) { return c.playAudio(4500 + 150, 600); }},
      {"Q channel while playing", [](hostplatform::RequestClient& c) { return c.ioctlInput({0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).status; }},
      {"read refused while playing", [](hostplatform::RequestClient& c) { return c.readLong(16, 1, kBuffer); }},
      {"pause", [](hostplatform::RequestClient& c) { return c.stopAudio(); }},
      {"resume", [](hostplatform::RequestClient& c) { return c.resumeAudio(); }},
      {"stop and pause", [](hostplatform::RequestClient& c) { return c.stopAudio(); }},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(hexDigits(step.act(file().client())), hexDigits(step.act(host().client()))) << step.what;
  }
  EXPECT_TRUE(portCycles(file().trace) == portCycles(host().trace)) << "the same port cycles";
}

TEST_F(RealModeInitialised, IoctlOutputAsTheHostBuild) {
  const std::vector<std::vector<uint8_t>> blocks = {
      {0x01, 1},                                   // lock the door
      {0x00},                                      // eject, refused while locked
      {0x01, 0},                                   // unlock
      {0x03, 0, 0xFF, 1, 0x80, 2, 0, 3, 0},        // audio channels
      {0x04, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},  // control string of 10, paced after the 6th
      {0x02},                                      // reset
      {0x00},                                      // eject
      {0x05},                                      // close the tray
      {0x06},                                      // beyond the table
  };
  for (const auto& block : blocks) {
    SCOPED_TRACE("IOCTL output " + hexDigits(block[0], 2));
    hostplatform::IoctlAnswer f = file().client().ioctlOutput(block);
    hostplatform::IoctlAnswer h = host().client().ioctlOutput(block);
    EXPECT_EQ(hexDigits(f.status), hexDigits(h.status));
    EXPECT_EQ(f.block, h.block);
  }
  EXPECT_TRUE(portCycles(file().trace) == portCycles(host().trace)) << "the same port cycles";
  const driver::RequestState& f = file().driver().image().request;
  const driver::RequestState& h = host().driver().image().request;
  EXPECT_TRUE(std::equal(f.audioChannelTable, f.audioChannelTable + 8, h.audioChannelTable));
  EXPECT_EQ(f.muteMask, h.muteMask);
}

TEST(RealModeLoad, AnySegmentDosChoosesWorks) {
  // DOS loads each driver at the paragraph after the one before it.
  sim::Machine machine(withDataDisc());
  hostplatform::BinaryDriver driver(machine.pc(), builtDriverFile(), 0x0C37);
  hostplatform::RequestClient client(driver);
  hostplatform::InitAnswer a = client.init(kVerboseLine);
  EXPECT_NE(machine.pc().takeConsole().find("  Drive Version      : "), std::string::npos);
  EXPECT_EQ(hexDigits(a.breakAddress.segment), "0C37");
  hostplatform::IoctlAnswer header = client.ioctlInput({0x00, 0, 0, 0, 0});
  EXPECT_EQ(hexDigits(header.block[3] | (header.block[4] << 8)), "0C37") << "the device header's segment is CS";
  EXPECT_EQ(hexDigits(client.readLong(16, 1, kBuffer)), "0100");
  std::vector<uint8_t> want(2048), got(2048);
  sim::GeneratedDisc::userBytes(16 + 150, want.data());
  machine.pc().memory().readBlock(sim::linearAddress(kBuffer.segment, kBuffer.offset), got.data(), got.size());
  EXPECT_TRUE(want == got);
  for (const sim::FarCallResult& r : driver.failedCalls()) ADD_FAILURE() << r;
}

TEST(RealModeDma, ReadLongByDmaAsTheHostBuild) {
  sim::MachineConfig config = withDataDisc();
  config.dmaChannel = 5;
  OnePc file(config, DriverBuild::file), host(config, DriverBuild::host);
  const std::string line = "C:\\CDROM\\VEL001.SYS /X:5 /V";
  file.client().init(line);
  host.client().init(line);
  EXPECT_EQ(file.takeConsole(), host.takeConsole());
  EXPECT_EQ(hexDigits(file.client().readLong(40, 2, kBuffer)), "0100");
  EXPECT_EQ(hexDigits(host.client().readLong(40, 2, kBuffer)), "0100");
  EXPECT_TRUE(bytesAt(file, kBuffer, 4096) == bytesAt(host, kBuffer, 4096));
  EXPECT_EQ(file.trace, host.trace);
  EXPECT_TRUE(file.binary()->failedCalls().empty());
}

// The drive control layer as the file runs it: a card reached through its
// index register, DMA blocks split at a 64 KB page or given up for an odd
// buffer, and a sector wait that spans midnight.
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
