// IOCTL OUTPUT functions through the driver's entries: eject, door lock,
// reset, audio channels, control string and close tray, with the drive
// model showing what reached it.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "tests/support/case_names.h"

namespace audiotest {
namespace {

class IoctlOutputFixture : public DriverOnMachine {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(3, 60 * 75)); }
  std::vector<uint8_t> driveChannels() {
    const auto& c = drive().audioChannels();
    return {c.begin(), c.end()};
  }
};
class IoctlOutput : public OnEachBuild<IoctlOutputFixture> {};

struct ChannelCase {
  const char* what;
  std::vector<uint8_t> block;  // bytes 1-8
  uint8_t volume0;
  uint8_t volume1;
  uint8_t mask;
  const char* driveBytes;  // what C0h carried
  friend void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.what; }
};

class AudioChannelControl : public CasesOnEachBuild<IoctlOutputFixture, ChannelCase> {};

TEST_P(AudioChannelControl, StoresVolumesAndTheMuteMask) {
  const ChannelCase& c = testCase();
  EXPECT_EQ(out(3, c.block).status, 0x0100) << c.what;
  const driver::RequestState& r = state();
  EXPECT_EQ(r.audioChannelTable[1], c.volume0) << c.what;
  EXPECT_EQ(r.audioChannelTable[3], c.volume1) << c.what;
  EXPECT_EQ(r.muteMask, c.mask) << c.what;
  EXPECT_EQ(hexBytes({r.audioChannelTable, r.audioChannelTable + 8}),
            hexBytes({0, c.volume0, 1, c.volume1, 2, 0, 3, 0}))
      << c.what << ": input channels and outputs 2-3 keep their load values";
  EXPECT_EQ(hexBytes(driveChannels()), c.driveBytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioChannelControl,
    eachOnBothBuilds(::testing::Values(
        ChannelCase{"as loaded", {0, 0xFF, 1, 0xFF, 2, 0, 3, 0}, 0xFF, 0xFF, 0, "10 32 7F 7F 00 00"},
        ChannelCase{"output 1 silent", {0, 0xFF, 1, 0x00, 2, 0, 3, 0}, 0xFF, 0x00, 1, "10 32 7F 00 00 00"},
        ChannelCase{"output 0 silent", {0, 0x00, 1, 0x80, 2, 0, 3, 0}, 0x00, 0x80, 2, "10 32 00 40 00 00"},
        ChannelCase{"both silent", {0, 0, 1, 0, 2, 0, 3, 0}, 0x00, 0x00, 3, "10 32 00 00 00 00"},
        ChannelCase{"both on input 0", {0, 0xFF, 0, 0xFF, 2, 0, 3, 0}, 0x00, 0xFF, 2, "10 32 00 7F 00 00"},
        ChannelCase{"both on input 1", {1, 0xFF, 1, 0xFF, 2, 0, 3, 0}, 0xFF, 0x00, 1, "10 32 7F 00 00 00"},
        ChannelCase{"both on input 2", {2, 0xFF, 2, 0xFF, 2, 0, 3, 0}, 0xFF, 0xFF, 0, "10 32 7F 7F 00 00"},
        ChannelCase{"outputs 2 and 3 are not read", {1, 0x40, 0, 0x40, 0, 0xFF, 1, 0xFF}, 0x40, 0x40, 0,
                    "10 32 20 20 00 00"})),
    namedByOnBuild(&ChannelCase::what));

TEST_P(IoctlOutput, AudioChannelFailureKeepsTheNewTable) {
  drive().faults().failCommand = 0xC0;
  EXPECT_EQ(out(3, {0, 0xFF, 1, 0x00, 2, 0, 3, 0}).status, 0x8102);
  EXPECT_EQ(state().muteMask, 1);
  EXPECT_EQ(state().audioChannelTable[3], 0);
}

TEST_P(IoctlOutput, LockAndUnlockTheDoor) {
  EXPECT_EQ(out(1, {1}).status, 0x0100);
  EXPECT_TRUE(drive().locked());
  EXPECT_EQ(out(1, {0}).status, 0x0100);
  EXPECT_FALSE(drive().locked());
  resetCommandCount();
  EXPECT_EQ(out(1, {2}).status, 0x8103);
  EXPECT_EQ(driveCommands(), 0u);
  drive().faults().refuseCommand = 0x31;
  EXPECT_EQ(out(1, {1}).status, 0x8102);
}

TEST_P(IoctlOutput, EjectUnlocksAndOpensTheTray) {
  ASSERT_EQ(out(1, {1}).status, 0x0100);
  resetCommandCount();
  EXPECT_EQ(out(0).status, 0x0100);
  // The software eject takes the lock off first; only a drive that stays
  // locked after that refuses it.
  EXPECT_EQ(hexBytes(commandBytes()), "20 30 90");
  EXPECT_FALSE(drive().locked());
  waitSeconds(2);
  EXPECT_EQ(drive().trayState(), sim::TrayState::open);
}

TEST_P(IoctlOutput, EjectOfADoorThatStaysLockedIsAnInvalidDiskChange) {
  ASSERT_EQ(out(1, {1}).status, 0x0100);
  drive().faults().lockJammed = true;
  resetCommandCount();
  EXPECT_EQ(out(0).status, 0x810F);
  EXPECT_EQ(hexBytes(commandBytes()), "20 30") << "the tray is not asked to open";
  EXPECT_EQ(drive().trayState(), sim::TrayState::closed);
}

TEST_P(IoctlOutput, EjectThatTheDriveRefusesIsNotReady) {
  drive().faults().failCommand = 0x90;
  EXPECT_EQ(out(0).status, 0x8102);
  EXPECT_EQ(drive().trayState(), sim::TrayState::closed);
}

TEST_P(IoctlOutput, EjectWhilePlayingForgetsThePlayWithoutAStop) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  resetCommandCount();
  EXPECT_EQ(out(0).status, 0x0100);
  EXPECT_FALSE(sent(0x80));
  EXPECT_EQ(state().audioState, 0);
}

TEST_P(IoctlOutput, CloseTrayLoadsTheDiscAgain) {
  ASSERT_EQ(out(0).status, 0x0100);
  waitSeconds(2);
  EXPECT_EQ(out(5).status, 0x0100);
  waitSeconds(2);
  EXPECT_EQ(drive().trayState(), sim::TrayState::closed);
  EXPECT_EQ(mediaChanged().block[1], 0xFF);
  EXPECT_EQ(diskInfo().status, 0x0100);
}

TEST_P(IoctlOutput, CloseTrayWithNoDiscSucceeds) {
  boot(nullptr);
  EXPECT_EQ(out(5).status, 0x0100) << "code 14h counts as success";
  drive().faults().failCommand = 0x91;
  EXPECT_EQ(out(5).status, 0x8102);
}

TEST_P(IoctlOutput, ResetWhilePlayingDoesNothing) {
  ASSERT_EQ(client().playAudio(0, 150), 0x0300);
  EXPECT_EQ(out(2).status, 0x0300);
  EXPECT_EQ(drive().headMode(), sim::HeadMode::playing);
  EXPECT_EQ(state().audioState, 1);
  waitSeconds(3);  // the play ends by itself
  EXPECT_EQ(out(2).status, 0x0100);
  EXPECT_EQ(state().audioState, 0);
}

TEST_P(IoctlOutput, WriteDeviceControlStringSendsTheBytesAsTheyAre) {
  EXPECT_EQ(out(4, {5, 0, 'H', 'E', 'L', 'L', 'O'}).status, 0x0100);
  EXPECT_EQ(hexBytes(drive().controlString()), "48 45 4C 4C 4F");
  drive().faults().controlStringSecondCode = 0x10;
  EXPECT_EQ(out(4, {1, 0, 'X'}).status, 0x8102);
}

TEST_P(IoctlOutput, CodesAboveFiveAreUnknown) {
  resetCommandCount();
  EXPECT_EQ(out(6).status, 0x8103);
  EXPECT_EQ(out(0xFF).status, 0x8103);
  EXPECT_EQ(driveCommands(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Builds, IoctlOutput, bothBuilds(), namedByBuild);

}  // namespace
}  // namespace audiotest
