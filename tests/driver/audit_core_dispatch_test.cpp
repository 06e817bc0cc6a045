// The success completion that IOCTL requests and DEVICE OPEN / CLOSE share:
// busy while the driver's own play runs, and a play the drive has finished
// by itself is noticed there and ends, its range kept.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace audiotest {
namespace {

class SuccessWhilePlaying : public DriverOnMachine {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(2, 60 * 75)); }
};

TEST_F(SuccessWhilePlaying, BusyUntilTheDriveHasFinished) {
  struct Request {
    const char* what;
    std::function<uint16_t(hostplatform::RequestClient&)> send;
  };
  const Request requests[] = {
      {"device header address", [](hostplatform::RequestClient& c) { return c.ioctlInput({0, 0, 0, 0, 0}).status; }},
      {"return sector size", [](hostplatform::RequestClient& c) { return c.ioctlInput({7, 0, 0, 0}).status; }},
      {"DEVICE OPEN", [](hostplatform::RequestClient& c) { return c.request(hostplatform::cmdDeviceOpen); }},
      {"DEVICE CLOSE", [](hostplatform::RequestClient& c) { return c.request(hostplatform::cmdDeviceClose); }},
  };
  for (const Request& r : requests) {
    ASSERT_EQ(hex0x(client().playAudio(0, 75)), "0x0300") << r.what;
    uint32_t start = state().audioStart;
    uint32_t end = state().audioEnd;
    EXPECT_EQ(hex0x(r.send(client())), "0x0300") << r.what << " while the play runs";
    EXPECT_EQ(state().audioState, driver::audioPlaying) << r.what;
    waitSeconds(3);
    EXPECT_EQ(hex0x(r.send(client())), "0x0100") << r.what << " after the play has ended";
    EXPECT_EQ(state().audioState, driver::audioStopped) << r.what;
    EXPECT_EQ(state().audioStart, start) << r.what;
    EXPECT_EQ(state().audioEnd, end) << r.what;
  }
}

}  // namespace
}  // namespace audiotest
