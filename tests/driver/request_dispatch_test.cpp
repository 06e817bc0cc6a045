// Request dispatch through the driver's strategy and interrupt entries:
// which command codes are served, the status word every request ends with,
// the one-time INIT hand-off and the device header DOS reads.
#include <gtest/gtest.h>

#include "driver_rig.h"

namespace drivertest {
namespace {

class DispatchTest : public ::testing::TestWithParam<DriverBuild> {
 protected:
  void SetUp() override {
    rig.init();
    rig.trace.clear();
  }
  DriverRig rig{withDataDisc(), GetParam()};
};

TEST_P(DispatchTest, CodesOutsideTheTableOrMarkedUnsupportedAnswerUnknownCommand) {
  const uint8_t codes[] = {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0F,
                           0x10, 0x11, 0x7F, 0x81, 0x86, 0x87, 0x8A, 0xFF};
  for (uint8_t code : codes) {
    rig.trace.clear();
    EXPECT_EQ(hexDigits(rig.client().request(code)), "8103") << "command " << hexDigits(code);
    EXPECT_TRUE(rig.trace.empty()) << "command " << hexDigits(code) << " touched the card";
  }
}

TEST_P(DispatchTest, DriveSpecificRequestIsTheLastCodeDispatched) {
  EXPECT_EQ(hexDigits(rig.client().request(0x89)), "0100");
  EXPECT_EQ(rig.commandBytes(), std::vector<uint8_t>({0x50}));
}

TEST_P(DispatchTest, SecondInitIsRefusedAndChangesNothing) {
  std::string nameBefore = rig.headerName();
  hostplatform::InitAnswer again = rig.init("C:\\CDROM\\VEL001.SYS /D:OTHER /P:340 /V");
  EXPECT_EQ(hexDigits(again.status), "8103");
  EXPECT_EQ(rig.headerName(), nameBefore);
  EXPECT_EQ(rig.image().control.basePort, 0x300);
  EXPECT_EQ(rig.report, "");
  EXPECT_TRUE(rig.trace.empty());
}

TEST_P(DispatchTest, OpenAndCloseCountWithoutChecks) {
  EXPECT_EQ(hexDigits(rig.client().request(0x0E)), "0100");
  EXPECT_EQ(rig.image().request.openCount, 0xFFFF);
  EXPECT_EQ(hexDigits(rig.client().request(0x0D)), "0100");
  EXPECT_EQ(hexDigits(rig.client().request(0x0D)), "0100");
  EXPECT_EQ(rig.image().request.openCount, 1);
}

TEST_P(DispatchTest, IoctlCodesPastTheirRangeAreRefusedAndTheBlockIsUntouched) {
  const std::vector<uint8_t> tail(8);
  struct Case {
    bool input;
    uint8_t code;
  } cases[] = {{true, 16}, {true, 255}, {false, 6}, {false, 200}};
  for (const Case& c : cases) {
    std::vector<uint8_t> block(1 + tail.size(), 0xAA);
    block[0] = c.code;
    hostplatform::IoctlAnswer a = c.input ? rig.client().ioctlInput(block) : rig.client().ioctlOutput(block);
    EXPECT_EQ(hexDigits(a.status), "8103") << (c.input ? "input " : "output ") << int(c.code);
    EXPECT_EQ(a.block, block);
  }
}

TEST_P(DispatchTest, DeviceHeaderSitsAtTheLoadSegmentAndReportsItsAddress) {
  sim::Memory& m = rig.machine().pc().memory();
  uint32_t at = sim::linearAddress(rig.driver().segment(), 0);
  EXPECT_EQ(m.read32(at + 0x00), 0xFFFFFFFFu);
  EXPECT_EQ(m.read16(at + 0x04), 0xC800);
  EXPECT_EQ(m.read8(at + 0x15), 1);
  std::string name;
  for (int i = 0; i < 8; ++i) name += static_cast<char>(m.read8(at + 0x0A + i));
  EXPECT_EQ(name, "KORVEX  ");

  hostplatform::IoctlAnswer a = rig.client().ioctlInput({0x00, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(hexDigits(a.status), "0100");
  uint16_t segment = static_cast<uint16_t>(a.block[3] | (a.block[4] << 8));
  EXPECT_EQ(a.block[1], 0);
  EXPECT_EQ(a.block[2], 0);
  EXPECT_EQ(segment, rig.driver().segment());
}

class DispatchBeforeInit : public ::testing::TestWithParam<DriverBuild> {};

TEST_P(DispatchBeforeInit, RequestLayerStateStartsAsLoaded) {
  DriverRig rig(withDataDisc(), GetParam());
  const driver::RequestState& r = rig.image().request;
  EXPECT_EQ(r.initDone, 0);
  EXPECT_EQ(r.audioState, 0);
  EXPECT_EQ(r.prefetchBlocked, 1);
  EXPECT_EQ(r.mediaChangedReport, 1);
  EXPECT_EQ(r.tocUnread, 1);
  EXPECT_EQ(r.tocState, 0xFF);
  rig.init();
  EXPECT_EQ(rig.image().request.initDone, 1);
}

INSTANTIATE_TEST_SUITE_P(Builds, DispatchTest, test_support::bothBuilds(), test_support::namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, DispatchBeforeInit, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace drivertest
