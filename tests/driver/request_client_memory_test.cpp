// The request client's memory: buffers, the packet, the caller's stack and
// the DEVICE= text never overlap; a buffer that would reach into what the
// client or the driver keeps is refused before the driver sees it; a call
// the emulated processor did not return from is a failure, never a status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/client_memory.h"
#include "tests/support/faulting_driver_file.h"
#include "driver_rig.h"
#include "realmode_rig.h"

namespace drivertest {
namespace {

using hostplatform::FarPtr;
using hostplatform::ReadMode;

constexpr FarPtr kLowBuffer = {0x0000, 0x1000};  // where cdrom-sim reads to

std::vector<uint8_t> bytesAt(sim::Memory& m, FarPtr at, uint32_t n) {
  std::vector<uint8_t> b(n);
  m.readBlock(sim::linearAddress(at.segment, at.offset), b.data(), n);
  return b;
}

// The largest reads below the client's segment: every byte as the host
// build reads it, and the driver file back at its caller with status 0100h.
TEST_F(RealModeTest, ReadsUpToTheClientSegmentLeaveTheCallerIntact) {
  start(withDataDisc(600));
  for (OnePc* pc : {&file(), &host()}) ASSERT_EQ(pc->client().init("C:\\CDROM\\VEL001.SYS").units, 0);
  struct Case {
    ReadMode mode;
    uint16_t count;
  } cases[] = {{ReadMode::cooked, 224}, {ReadMode::cooked, 256}, {ReadMode::raw, 196}, {ReadMode::raw, 222}};
  for (const Case& c : cases) {
    const uint32_t bytes = c.count * (c.mode == ReadMode::raw ? 2352u : 2048u);
    SCOPED_TRACE(std::to_string(c.count) + (c.mode == ReadMode::raw ? " raw" : " cooked"));
    EXPECT_EQ(file().client().readLong(0, c.count, kLowBuffer, hostplatform::Addressing::hsg, c.mode), 0x0100)
        << file().client().failure();
    EXPECT_EQ(host().client().readLong(0, c.count, kLowBuffer, hostplatform::Addressing::hsg, c.mode), 0x0100);
    EXPECT_TRUE(bytesAt(file().memory(), kLowBuffer, bytes) == bytesAt(host().memory(), kLowBuffer, bytes));
    EXPECT_EQ(file().binary()->registersAfterLastCall(), file().binary()->callerRegisters());
  }
}

struct Refusal {
  const char* name;
  FarPtr buffer;
  uint16_t count;
  const char* says;
};

class BufferRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(BufferRefused, BeforeTheDriverSeesIt) {
  DriverRig rig;
  rig.init();
  rig.trace.clear();
  const Refusal& c = GetParam();
  EXPECT_EQ(rig.client().readLong(16, c.count, c.buffer), hostplatform::kStatusNotServed);
  EXPECT_NE(rig.client().failure().find(c.says), std::string::npos) << rig.client().failure();
  EXPECT_TRUE(rig.trace.empty()) << "no port touched";
  // The next request goes to the driver as usual.
  EXPECT_EQ(rig.client().readLong(16, 1, kLowBuffer), 0x0100);
  EXPECT_EQ(rig.client().failure(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Areas, BufferRefused,
    ::testing::Values(Refusal{"reaching_the_client_segment", kLowBuffer, 257, "request packet"},
                      Refusal{"over_the_vectors", {0x0000, 0x0000}, 1, "interrupt vectors"},
                      Refusal{"over_the_resident_driver", {0x0000, 0x0A00}, 1, "overwrite the driver"},
                      Refusal{"past_the_end_of_memory", {0x0000, 0xFF80}, 2, "end of memory"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// The driver's initialisation part is given back by INIT: a buffer may lie
// there afterwards, not before.
TEST(ClientMemory, InitialisationPartIsFreeOnceInitHasAnswered) {
  DriverRig rig;
  const FarPtr overInit = {driver::kBreakOffset, rig.driver().segment()};
  EXPECT_EQ(rig.client().readLong(16, 1, overInit), hostplatform::kStatusNotServed);
  rig.init();
  EXPECT_EQ(rig.client().readLong(16, 1, overInit), 0x0100) << rig.client().failure();
}

// The longest text CONFIG.SYS can hold is read to its end without wrapping
// in its segment; one character more is refused with a reason.
TEST(ClientMemory, LongestDeviceLineIsReadAndALongerOneRefused) {
  std::string line = "C:\\CDROM\\VEL001.SYS /D:FAR";
  line.resize(hostplatform::kMaxDeviceLineChars - 3, ' ');
  line += "/V ";
  DriverRig rig;
  rig.init(line);
  EXPECT_NE(rig.report.find("Transfer Mode"), std::string::npos) << "the /V at the very end counted";
  EXPECT_EQ(rig.headerName(), "FAR     ");

  DriverRig longer;
  hostplatform::InitAnswer a = longer.init(line + "x");
  EXPECT_NE(longer.client().failure().find("CONFIG.SYS holds at most 65525"), std::string::npos);
  EXPECT_EQ(a.breakAddress.offset, 0) << "nothing kept";
  EXPECT_EQ(longer.report, "") << "INIT was not sent";
}

TEST(ClientMemory, CallThatDoesNotReturnFailsAndLosesTheDriver) {
  sim::Machine machine;
  hostplatform::BinaryDriver driver(machine.pc(), test_support::faultingDriverFile());
  hostplatform::RequestClient client(driver);
  hostplatform::InitAnswer a = client.init("FAULTY.SYS");
  ASSERT_EQ(client.failure(), "");
  EXPECT_EQ(a.breakAddress.offset, 0x0200);

  EXPECT_EQ(client.request(dosdev::cmdDeviceOpen), hostplatform::kStatusNotServed);
  EXPECT_NE(client.failure().find("did not return: unhandled interrupt: int 13h"), std::string::npos)
      << client.failure();
  EXPECT_EQ(client.request(dosdev::cmdDeviceOpen), hostplatform::kStatusNotServed);
  EXPECT_NE(client.failure().find("not sent"), std::string::npos) << client.failure();
  EXPECT_EQ(driver.failedCalls().size(), 1u) << "the lost driver is not called again";
}

}  // namespace
}  // namespace drivertest
