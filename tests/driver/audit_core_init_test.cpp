// More of the first INIT: switch spellings the scanner must take as the
// line gives them, the transfer value written before the speed command, and
// the INIT answer written over whatever DOS left in the packet.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/image.h"
#include "driver_rig.h"
#include "tests/support/case_names.h"

namespace drivertest {
namespace {

struct LineCase {
  const char* what;
  const char* line;
  const char* name;  // the header's 8 bytes
  uint16_t base;
  int speed;
  uint8_t dmaEnabled;
  uint8_t dmaChannel;
  bool verbose;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }
};

class MoreSwitchLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(MoreSwitchLines, SetWhatTheLineSays) {
  const LineCase& c = GetParam();
  sim::MachineConfig config = withDataDisc();
  config.basePort = c.base;
  config.dmaChannel = c.dmaChannel;
  DriverRig rig(config);
  hostplatform::InitAnswer a = rig.init(std::string("C:\\CDROM\\VEL001.SYS") + c.line);
  EXPECT_EQ(a.breakAddress.offset, driver::kBreakOffset) << rig.report;
  EXPECT_EQ(rig.headerName(), c.name);
  const driver::DriveControlBlock& cb = rig.image().control;
  EXPECT_EQ(cb.basePort, c.base);
  EXPECT_EQ(rig.drive().speedFactor(), c.speed);
  EXPECT_EQ(cb.dmaEnabled, c.dmaEnabled);
  EXPECT_EQ(cb.dmaChannel, c.dmaChannel);
  EXPECT_EQ(rig.report.find("Transfer Mode") != std::string::npos, c.verbose) << rig.report;
  EXPECT_EQ(rig.report.find("Invalid"), std::string::npos) << rig.report;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MoreSwitchLines,
    ::testing::Values(
        LineCase{"any character for the colon", " /D=CD01", "CD01    ", 0x300, 2, 0, 3, false},
        LineCase{"a tab ends the name", " /D:AB\tCD /v", "AB      ", 0x300, 2, 0, 3, true},
        LineCase{"verbose takes no colon", " /V/D:X", "X       ", 0x300, 2, 0, 3, true},
        LineCase{"eight, then the line ends", " /D:ABCDEFGH", "ABCDEFGH", 0x300, 2, 0, 3, false},
        LineCase{"port 33C", " /P:33C", "KORVEX  ", 0x33C, 2, 0, 3, false},
        LineCase{"port digits end at the slash", " /P:0340/S:1", "KORVEX  ", 0x340, 1, 0, 3, false},
        LineCase{"DMA channel 0", " /X:0", "KORVEX  ", 0x300, 2, 1, 0, false},
        LineCase{"programmed I/O after DMA channel 7", " /X:7 /X:S", "KORVEX  ", 0x300, 2, 0, 7, false},
        LineCase{"nothing after a line feed counts", " /V\n /D:X /S:1", "KORVEX  ", 0x300, 2, 0, 3, true},
        LineCase{"speed 1 after speed 2", " /S:2 /s:1", "KORVEX  ", 0x300, 1, 0, 3, false}),
    test_support::namedBy(&LineCase::what));

TEST(MoreInit, EightBitDmaChannelWritesTransferValueZeroBeforeTheSpeedCommand) {
  sim::MachineConfig config = withDataDisc();
  config.dmaChannel = 1;
  DriverRig rig(config);
  rig.init("C:\\CDROM\\VEL001.SYS /X:1");
  const std::vector<std::string> run = {"out 302 00", "out 302 08", "out 300 29"};
  EXPECT_NE(std::search(rig.trace.begin(), rig.trace.end(), run.begin(), run.end()), rig.trace.end())
      << "transfer value 00h right before the speed command";
}

// DOS does not clear the packet: the units, the break address and byte 16h
// are the driver's to write, on success and on failure alike.
TEST(MoreInit, AnswerOverwritesThePacketAndLeavesTheStatusWord) {
  for (bool cardPresent : {true, false}) {
    sim::MachineConfig config = withDataDisc();
    config.cardPresent = cardPresent;
    DriverRig rig(config);
    const char line[] = "C:\\CDROM\\VEL001.SYS\r\n";
    sim::Memory& m = rig.machine().pc().memory();
    uint32_t text = sim::linearAddress(hostplatform::kDeviceLineAddress.segment, hostplatform::kDeviceLineAddress.offset);
    for (size_t i = 0; i < sizeof line - 1; ++i) m.write8(text + static_cast<uint32_t>(i), static_cast<uint8_t>(line[i]));
    std::vector<uint8_t> fields = {0xFF};
    hostplatform::appendDword(fields, 0xEEEEEEEE);
    hostplatform::appendFar(fields, hostplatform::kDeviceLineAddress);
    fields.push_back(0xFF);
    uint16_t status = rig.client().request(hostplatform::cmdInit, fields);
    EXPECT_EQ(status, 0) << "no status word";
    EXPECT_EQ(rig.client().packetByte(0x0D), 0) << "units, card present " << cardPresent;
    EXPECT_EQ(rig.client().packetByte(0x16), 0) << "byte 16h, card present " << cardPresent;
    EXPECT_EQ(rig.client().packetDword(0x0E),
              uint32_t(rig.driver().segment()) << 16 | (cardPresent ? driver::kBreakOffset : 0));
  }
}

}  // namespace
}  // namespace drivertest
