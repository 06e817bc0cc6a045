// The first INIT: the DEVICE= switches, the report on the console, finding
// the card, the speed and transfer settings, and what DOS is told to keep
// (written over whatever DOS left in the packet).
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/image.h"
#include "protocol/request_packets.h"
#include "driver_rig.h"
#include "tests/support/case_names.h"

namespace drivertest {
namespace {

const std::string kBanner =
    "\r\n\r\n"
    "Velmora CD-ROM Device Driver, Revision 1.04\r\n"
    "Released December 2026\r\n"
    "Copyright (c) 1993-2026 Velmora Systems. All rights reserved.\r\n"
    "  Device Name        : ";
const std::string kVersion = "\r\n  Drive Version      : CDR-2X  V1.04\r\n\r\n";

class DriverInit : public test_support::OnEachBuild<test_support::DriverTest> {};

// Port accesses one right after the other in the trace.
bool hasSequence(const DriverRig& rig, const std::vector<std::string>& run) {
  for (size_t i = 0; i + run.size() <= rig.trace.size(); ++i)
    if (std::equal(run.begin(), run.end(), rig.trace.begin() + static_cast<long>(i))) return true;
  return false;
}

TEST_P(DriverInit, NoSwitchesGiveTheDefaults) {
  DriverRig rig(withDataDisc(), build_);
  hostplatform::InitAnswer a = rig.init("C:\\CDROM\\VEL001.SYS");
  EXPECT_EQ(rig.report, kBanner + "KORVEX  " + kVersion);
  EXPECT_EQ(rig.headerName(), "KORVEX  ");
  const driver::DriveControlBlock& c = rig.image().control;
  EXPECT_EQ(c.dataPort, 0x300);
  EXPECT_EQ(c.statusPort, 0x301);
  EXPECT_EQ(c.controlPort, 0x302);
  EXPECT_EQ(c.windowPort, 0x200);
  EXPECT_EQ(c.indexPort, 0x203);
  EXPECT_EQ(c.dmaEnabled, 0);
  EXPECT_EQ(rig.drive().speedFactor(), 2);
  EXPECT_TRUE(hasSequence(rig, {"out 302 04", "out 302 08", "out 300 29"})) << "PIO selected before the speed command";
  // Kept: everything up to the initialisation record.
  EXPECT_EQ(a.breakAddress.segment, rig.driver().segment());
  EXPECT_EQ(a.breakAddress.offset, rig.keptBreak());
  EXPECT_EQ(a.units, 0);
  EXPECT_EQ(rig.client().packetByte(offsetof(dosdev::InitRequest, driveNumber)), 0);
  EXPECT_EQ(a.status, 0) << "INIT stores no status word";
}

TEST_P(DriverInit, VerboseReportOfACustomLine) {
  DriverRig rig(cardAt(0x340), build_);
  rig.init("C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:1 /V");
  EXPECT_EQ(rig.report, kBanner + "KORVEX1" +
                            "\r\n  Transfer Mode      : Programmed I/O "
                            "\r\n  I/O Port           : 0340"
                            "\r\n  Interface Type     : S-Mode" +
                            kVersion);
  EXPECT_EQ(rig.headerName(), "KORVEX1 ");
  const driver::DriveControlBlock& c = rig.image().control;
  EXPECT_EQ(c.dataPort, 0x340);
  EXPECT_EQ(c.statusPort, 0x341);
  EXPECT_EQ(c.controlPort, 0x342);
  EXPECT_EQ(c.indexPort, 0x343);
  EXPECT_EQ(rig.drive().speedFactor(), 1);
}

TEST_P(DriverInit, VerboseDmaAndIndexedAccess) {
  sim::MachineConfig config = cardAt(0x300, sim::AccessMode::indexedSecond);
  config.dmaChannel = 5;
  DriverRig rig(config, build_);
  rig.init("C:\\CDROM\\VEL001.SYS /P:300 /X:5 /V");
  EXPECT_EQ(rig.report, kBanner + "KORVEX  " +
                            "\r\n  Transfer Mode      : DMA "
                            "\r\n  DMA Channel        : 5"
                            "\r\n  I/O Port           : 0300"
                            "\r\n  Interface Type     : P-Mode" +
                            kVersion);
  // The transfer value for a 16-bit channel, through the index register.
  EXPECT_TRUE(hasSequence(rig, {"out 303 02", "out 300 01", "out 303 02", "out 300 08"}));
}

struct SwitchCase {
  const char* what;
  const char* line;
  const char* name;          // the header's 8 bytes
  const char* printedName;   // what the report shows after "Device Name"
  uint16_t base;
  uint16_t window;
  int speed;                 // drive speed after INIT
  uint8_t dmaEnabled;
  uint8_t dmaChannel;
  const char* before;        // message printed before the banner
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.what; }
};

class SwitchScanner : public test_support::CasesOnEachBuild<test_support::DriverTest, SwitchCase> {};

TEST_P(SwitchScanner, SetsWhatTheLineSays) {
  const SwitchCase& c = testCase();
  sim::MachineConfig config = cardAt(c.base);
  DriverRig rig(config, build_);
  rig.init(std::string("C:\\CDROM\\VEL001.SYS") + c.line);
  EXPECT_EQ(rig.headerName(), c.name);
  EXPECT_EQ(rig.report.substr(0, rig.report.find("\r\n\r\nVelmora")), c.before);
  std::string afterName = rig.report.substr(rig.report.find("Device Name        : ") + 21);
  EXPECT_EQ(afterName.substr(0, afterName.find("\r\n")), c.printedName);
  const driver::DriveControlBlock& cb = rig.image().control;
  EXPECT_EQ(cb.dataPort, c.base);
  EXPECT_EQ(cb.windowPort, c.window);
  EXPECT_EQ(cb.indexPort, c.window + 3);
  EXPECT_EQ(rig.drive().speedFactor(), c.speed);
  EXPECT_EQ(cb.dmaEnabled, c.dmaEnabled);
  EXPECT_EQ(cb.dmaChannel, c.dmaChannel);
}

const char kBadP[] = "\r\n  Invalid /p switch  : ";
const char kBadX[] = "\r\n  Invalid /x option, default to DMA ch. 3";

INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchScanner,
    test_support::eachOnBothBuilds(::testing::Values(
        SwitchCase{"no switches", "", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"empty name", " /D: /V", "        ", "        ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"lower-case letters", " /d:cd1", "cd1     ", "cd1", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"name of ten characters", " /D:ABCDEFGHIJ", "ABCDEFGH", "ABCDEFGH", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"eighth character starts the next switch", " /D:ABCDEFG/S:1", "ABCDEFG/", "ABCDEFG/", 0x300,
                   0x200, 1, 0, 3, ""},
        SwitchCase{"port not a multiple of 4", " /p:2a2", "KORVEX  ", "KORVEX  ", 0x300, 0x300, 2, 0, 3, kBadP},
        SwitchCase{"port of five digits", " /P:12340", "KORVEX  ", "KORVEX  ", 0x2340, 0x2340, 2, 0, 3, ""},
        SwitchCase{"port without digits", " /P:XYZ", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"empty port", " /P:", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"DMA channel 4", " /X:4", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 1, 3, kBadX},
        SwitchCase{"DMA channel 9", " /X:9", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 1, 3, kBadX},
        SwitchCase{"empty transfer value", " /X:", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 1, 3, kBadX},
        SwitchCase{"programmed I/O after DMA channel 1", " /X:1 /x:s", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0,
                   1, ""},
        SwitchCase{"DMA channel 6", " /X:6", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 1, 6, ""},
        SwitchCase{"speed 0", " /S:0", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"speed 3 after speed 1", " /S:1 /S:3", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"unknown switch skipped", " /Q:1 /S:1", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 1, 0, 3, ""},
        SwitchCase{"speed cut off", " /S", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"slash at the line end", " /", "KORVEX  ", "KORVEX  ", 0x300, 0x200, 2, 0, 3, ""},
        SwitchCase{"bad port then a good one", " /P:2A2 /D:X /P:330", "X       ", "X", 0x330, 0x330, 2, 0, 3, kBadP})),
    test_support::namedByOnBuild(&SwitchCase::what));

TEST_P(DriverInit, CardNotFoundDropsTheDriver) {
  sim::MachineConfig config = withDataDisc();
  config.cardPresent = false;
  DriverRig rig(config, build_);
  hostplatform::InitAnswer a = rig.init();
  EXPECT_EQ(rig.report, kBanner + "KORVEX  " + "\r\n  Drive not ready, aborting installation\r\n");
  EXPECT_EQ(a.breakAddress.segment, rig.driver().segment());
  EXPECT_EQ(a.breakAddress.offset, 0);
  EXPECT_EQ(a.units, 0);
}

TEST_P(DriverInit, SpeedCommandUnansweredDropsTheDriver) {
  DriverRig rig(withDataDisc(), build_);
  rig.drive().faults().silentAfterAckOf = 0x29;
  hostplatform::InitAnswer a = rig.init();
  EXPECT_NE(rig.report.find("Drive not ready, aborting installation"), std::string::npos);
  EXPECT_EQ(a.breakAddress.offset, 0);
}

TEST_P(DriverInit, IdentificationFailureKeepsTheDriverAndEndsTheReportEarly) {
  DriverRig rig(withDataDisc(), build_);
  rig.drive().faults().silentAfterAckOf = 0x40;
  hostplatform::InitAnswer a = rig.init("C:\\CDROM\\VEL001.SYS /V");
  EXPECT_EQ(a.breakAddress.offset, rig.keptBreak());
  EXPECT_EQ(rig.report.find("Drive Version"), std::string::npos);
  EXPECT_EQ(rig.report.substr(rig.report.size() - 4), "0300");
}

TEST_P(DriverInit, VersionComesFromTheNinthIdentificationByte) {
  struct Case {
    std::vector<uint8_t> id;
    std::string shown;
  } cases[] = {
      {{'V', 'E', 'L', 'M', 'O', 'R', 'A', ' ', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 'Z'}, "ABCDEFGH"},
      {{'S', 'H', 'O', 'R', 'T'}, ""},
      {std::vector<uint8_t>(40, 'x'), std::string(18, 'x')},
  };
  for (const Case& c : cases) {
    DriverRig rig(withDataDisc(), build_);
    rig.drive().setIdentification(c.id);
    rig.init();
    EXPECT_EQ(rig.report.substr(rig.report.find("Drive Version      : ") + 21), c.shown + "\r\n\r\n");
  }
}

TEST_P(DriverInit, DetectionFindsEachAccessModeAtTheGivenPort) {
  struct Case {
    sim::AccessMode mode;
    uint8_t indexed;
    uint8_t controlIndex;
    uint8_t statusIndex;
  } cases[] = {{sim::AccessMode::direct, 0, 1, 2},
               {sim::AccessMode::indexedFirst, 1, 1, 2},
               {sim::AccessMode::indexedSecond, 1, 2, 1}};
  for (const Case& c : cases) {
    DriverRig rig(cardAt(0x300, c.mode), build_);
    hostplatform::InitAnswer a = rig.init("C:\\CDROM\\VEL001.SYS /P:300");
    const driver::DriveControlBlock& cb = rig.image().control;
    EXPECT_EQ(a.breakAddress.offset, rig.keptBreak());
    EXPECT_EQ(cb.indexedAccess, c.indexed);
    EXPECT_EQ(cb.controlIndex, c.controlIndex);
    EXPECT_EQ(cb.statusIndex, c.statusIndex);
    // The drive answers through the chosen access: a status query works.
    EXPECT_EQ(hexDigits(rig.client().request(0x0D)), "0100");
  }
}

TEST_P(DriverInit, IndexedCardAtThePortWithoutPSwitchIsNotFound) {
  // Without /P: the indexed probes use the card's factory ports 200h/203h.
  DriverRig rig(cardAt(0x300, sim::AccessMode::indexedFirst), build_);
  hostplatform::InitAnswer a = rig.init();
  EXPECT_EQ(a.breakAddress.offset, 0);
}

// Switch spellings the scanner must take as the line gives them.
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

class SwitchSpellings : public test_support::CasesOnEachBuild<test_support::DriverTest, LineCase> {};

TEST_P(SwitchSpellings, SetWhatTheLineSays) {
  const LineCase& c = testCase();
  sim::MachineConfig config = withDataDisc();
  config.basePort = c.base;
  config.dmaChannel = c.dmaChannel;
  DriverRig rig(config, build_);
  hostplatform::InitAnswer a = rig.init(std::string("C:\\CDROM\\VEL001.SYS") + c.line);
  EXPECT_EQ(a.breakAddress.offset, rig.keptBreak()) << rig.report;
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
    Lines, SwitchSpellings,
    test_support::eachOnBothBuilds(::testing::Values(
        LineCase{"any character for the colon", " /D=CD01", "CD01    ", 0x300, 2, 0, 3, false},
        LineCase{"a tab ends the name", " /D:AB\tCD /v", "AB      ", 0x300, 2, 0, 3, true},
        LineCase{"verbose takes no colon", " /V/D:X", "X       ", 0x300, 2, 0, 3, true},
        LineCase{"eight, then the line ends", " /D:ABCDEFGH", "ABCDEFGH", 0x300, 2, 0, 3, false},
        LineCase{"port 33C", " /P:33C", "KORVEX  ", 0x33C, 2, 0, 3, false},
        LineCase{"port digits end at the slash", " /P:0340/S:1", "KORVEX  ", 0x340, 1, 0, 3, false},
        LineCase{"DMA channel 0", " /X:0", "KORVEX  ", 0x300, 2, 1, 0, false},
        LineCase{"programmed I/O after DMA channel 7", " /X:7 /X:S", "KORVEX  ", 0x300, 2, 0, 7, false},
        LineCase{"nothing after a line feed counts", " /V\n /D:X /S:1", "KORVEX  ", 0x300, 2, 0, 3, true},
        LineCase{"speed 1 after speed 2", " /S:2 /s:1", "KORVEX  ", 0x300, 1, 0, 3, false})),
    test_support::namedByOnBuild(&LineCase::what));

TEST_P(DriverInit, EightBitDmaChannelWritesTransferValueZeroBeforeTheSpeedCommand) {
  sim::MachineConfig config = withDataDisc();
  config.dmaChannel = 1;
  DriverRig rig(config, build_);
  rig.init("C:\\CDROM\\VEL001.SYS /X:1");
  const std::vector<std::string> run = {"out 302 00", "out 302 08", "out 300 29"};
  EXPECT_NE(std::search(rig.trace.begin(), rig.trace.end(), run.begin(), run.end()), rig.trace.end())
      << "transfer value 00h right before the speed command";
}

// DOS does not clear the packet: the units, the break address and byte 16h
// are the driver's to write, on success and on failure alike.
TEST_P(DriverInit, AnswerOverwritesThePacketAndLeavesTheStatusWord) {
  for (bool cardPresent : {true, false}) {
    sim::MachineConfig config = withDataDisc();
    config.cardPresent = cardPresent;
    DriverRig rig(config, build_);
    const char line[] = "C:\\CDROM\\VEL001.SYS\r\n";
    sim::Memory& m = rig.machine().pc().memory();
    uint32_t text =
        sim::linearAddress(hostplatform::kDeviceLineAddress.segment, hostplatform::kDeviceLineAddress.offset);
    for (size_t i = 0; i < sizeof line - 1; ++i)
      m.write8(text + static_cast<uint32_t>(i), static_cast<uint8_t>(line[i]));
    std::vector<uint8_t> fields = {0xFF};
    hostplatform::appendDword(fields, 0xEEEEEEEE);
    hostplatform::appendFar(fields, hostplatform::kDeviceLineAddress);
    fields.push_back(0xFF);
    uint16_t status = rig.client().request(dosdev::cmdInit, fields);
    EXPECT_EQ(status, 0) << "no status word";
    EXPECT_EQ(rig.client().packetByte(offsetof(dosdev::InitRequest, units)), 0) << "units, card present " << cardPresent;
    EXPECT_EQ(rig.client().packetByte(offsetof(dosdev::InitRequest, driveNumber)), 0) << "drive number, card present " << cardPresent;
    EXPECT_EQ(rig.client().packetDword(offsetof(dosdev::InitRequest, breakAddress)),
              uint32_t(rig.driver().segment()) << 16 | (cardPresent ? rig.keptBreak() : 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, DriverInit, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace drivertest
