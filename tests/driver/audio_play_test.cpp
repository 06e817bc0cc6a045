// PLAY AUDIO, STOP AUDIO, RESUME AUDIO and request 89h through the driver's
// entries, with the drive model playing behind the card: the ranges that are
// refused, a drive that fails part-way, a disc changed before a play, and the
// busy bit other requests carry while a play runs.
#include <gtest/gtest.h>

#include <functional>

#include "audio_fixture.h"
#include "tests/support/case_names.h"

namespace audiotest {
namespace {

using hostplatform::Addressing;

class AudioPlayFixture : public DriverOnMachine {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(3, 60 * 75)); }
  std::vector<uint8_t> playBlock() { return {state().playBlock, state().playBlock + 6}; }
  // From the first `after` command on, `command` is refused by the drive:
  // a drive that fails half-way through one request.
  void refuseAfter(uint8_t after, uint8_t command) {
    onCommand([this, after, command](uint8_t c) {
      if (c == after) drive().faults().refuseCommand = command;
    });
  }
};
class AudioPlay : public OnEachBuild<AudioPlayFixture> {};

TEST_P(AudioPlay, SevenHundredFiftySectorsFromZeroPlayTenSeconds) {
  EXPECT_EQ(client().playAudio(0, 750), 0x0300);
  EXPECT_EQ(hexBytes(playBlock()), "00 02 00 00 0C 00") << "00:02:00 to 00:12:00";
  EXPECT_EQ(state().audioState, 1) << describeAudio();
  EXPECT_EQ(drive().headMode(), sim::HeadMode::playing);
  EXPECT_EQ(drive().playEndFrame(), 900u);
}

TEST_P(AudioPlay, RedBookStartIsStoredAsHsg) {
  EXPECT_EQ(client().playAudio(redBook(0, 2, 0), 75, Addressing::redBook), 0x0300);
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 75u);
}

TEST_P(AudioPlay, UnknownAddressingModeChangesNothing) {
  resetCommandCount();
  EXPECT_EQ(client().request(dosdev::cmdPlayAudio, {2, 0, 0, 0, 0, 75, 0, 0, 0}), 0x8103);
  EXPECT_EQ(state().audioState, 0);
  EXPECT_FALSE(sent(0xA0));
}

TEST_P(AudioPlay, PlayWhilePlayingIsRefusedAndChangesNothing) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  EXPECT_EQ(client().playAudio(1000, 750), 0x830C);
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 750u);
  EXPECT_EQ(drive().playEndFrame(), 900u);
}

TEST_P(AudioPlay, StopTwiceFirstPausesThenForgets) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  EXPECT_EQ(client().stopAudio(), 0x0100);
  EXPECT_EQ(state().audioState, 2) << describeAudio();
  EXPECT_NEAR(static_cast<double>(state().audioStart), 150.0, 2.0) << "two seconds in";
  EXPECT_EQ(drive().headMode(), sim::HeadMode::paused);

  resetCommandCount();
  EXPECT_EQ(client().stopAudio(), 0x0100);
  EXPECT_EQ(driveCommands(), 0u) << "forgetting a pause asks nothing of the drive";
  EXPECT_EQ(state().audioState, 0);
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
  EXPECT_EQ(client().resumeAudio(), 0x810C);
}

TEST_P(AudioPlay, ResumeContinuesFromThePausedPositionToTheOldEnd) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(3);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  uint32_t paused = state().audioStart;
  waitSeconds(5);
  EXPECT_EQ(client().resumeAudio(), 0x0300);
  EXPECT_EQ(state().audioState, 1);
  EXPECT_EQ(state().audioStart, paused);
  EXPECT_EQ(state().audioEnd, 750u);
  EXPECT_EQ(drive().playEndFrame(), 900u);
  waitSeconds(1);
  uint32_t head = drive().headFrame() - 150;
  EXPECT_GT(head, paused);
  EXPECT_LT(head, paused + 100) << "it went on from the pause, not from the start";
}

TEST_P(AudioPlay, ResumeAfterAReadIsRefused) {
  boot(sim::GeneratedDisc::mixedDisc(3000, 2, 60 * 75));
  uint32_t audio = 3000 + 150;  // after the data track and the 2-second pregap
  ASSERT_EQ(client().playAudio(audio, 750), 0x0300);
  waitSeconds(1);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  ASSERT_EQ(state().audioState, 2);
  EXPECT_EQ(client().readLong(16, 1), 0x0100);
  EXPECT_EQ(state().audioState, 0);
  EXPECT_EQ(client().resumeAudio(), 0x810C);
}

TEST_P(AudioPlay, StopAfterThePlayEndedByItselfAsksOnlyWhetherItPlays) {
  ASSERT_EQ(client().playAudio(0, 75), 0x0300);
  waitSeconds(3);
  resetCommandCount();
  EXPECT_EQ(client().stopAudio(), 0x0100);
  EXPECT_EQ(hexBytes(commandBytes()), "20") << "one status query, no stop";
  EXPECT_EQ(state().audioState, 0);
}

TEST_P(AudioPlay, PlayThatDoesNotStartIsStoppedAndFails) {
  drive().faults().playDoesNotStart = true;
  resetCommandCount();
  EXPECT_EQ(client().playAudio(0, 750), 0x810C);
  EXPECT_EQ(hexBytes(commandBytes()), "A0 20 80") << "play, status, stop";
  EXPECT_EQ(state().audioState, 0);
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
}

TEST_P(AudioPlay, DriveSpecificRequestGoesToTheDriveWhilePlaying) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  resetCommandCount();
  EXPECT_EQ(client().request(dosdev::cmdDriveSpecific), 0x0100);
  EXPECT_EQ(hexBytes(commandBytes()), "50");
  drive().faults().failCommand = 0x50;
  EXPECT_EQ(client().request(dosdev::cmdDriveSpecific), 0x810C);
}

// Ranges the drive must never be asked to play.
struct RefusedRange {
  const char* what;
  uint32_t start;
  uint32_t count;
  uint16_t status;
  friend void PrintTo(const RefusedRange& c, std::ostream* os) { *os << c.what; }
};

class AudioPlayRange : public CasesOnEachBuild<AudioPlayFixture, RefusedRange> {};

TEST_P(AudioPlayRange, IsAnsweredWithoutAPlayCommand) {
  const RefusedRange& c = testCase();
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(1);
  ASSERT_EQ(client().stopAudio(), 0x0100);  // paused: a new play replaces the pause
  resetCommandCount();
  EXPECT_EQ(client().playAudio(c.start, c.count), c.status) << c.what;
  EXPECT_FALSE(sent(0xA0)) << c.what << ": " << hexBytes(commandBytes());
  EXPECT_EQ(state().audioState, 0) << c.what << ": " << describeAudio();
  EXPECT_NE(drive().headMode(), sim::HeadMode::playing) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPlayRange,
    eachOnBothBuilds(::testing::Values(RefusedRange{"no sectors", 300, 0, 0x0100},
                      RefusedRange{"end wraps below start", 300, 0xFFFFFF00u, 0x810C},
                      // 1,151,850 + 4500 has minute 257; its low byte would play 01:00:00.
                      RefusedRange{"minute above 255", 1151850 + 4500, 75, 0x810C},
                      RefusedRange{"end minute above 255", 1000, 1151850, 0x810C})),
    namedByOnBuild(&RefusedRange::what));

TEST_P(AudioPlay, ZeroSectorPlayKeepsItsEmptyRange) {
  EXPECT_EQ(client().playAudio(300, 0), 0x0100);
  EXPECT_EQ(state().audioStart, 300u);
  EXPECT_EQ(state().audioEnd, 300u);
  EXPECT_EQ(client().resumeAudio(), 0x810C) << "nothing to resume";
}

TEST_P(AudioPlay, RedBookStartBeforeTheProgramAreaIsRefused) {
  // 00:00:00 converts to a sector below zero (0xFFFFFF6A).
  resetCommandCount();
  EXPECT_EQ(client().playAudio(redBook(0, 0, 0), 75, Addressing::redBook), 0x810C);
  EXPECT_FALSE(sent(0xA0));
}

// How the play service's failures read at the request level.
struct PlayFailure {
  const char* what;
  void (*inject)(sim::DriveFaults&);
  uint32_t start;
  uint16_t status;
  friend void PrintTo(const PlayFailure& c, std::ostream* os) { *os << c.what; }
};

class AudioPlayFailure : public CasesOnEachBuild<AudioPlayFixture, PlayFailure> {};

TEST_P(AudioPlayFailure, LeavesTheStateStoppedWithAnEmptyRange) {
  const PlayFailure& c = testCase();
  c.inject(drive().faults());
  EXPECT_EQ(client().playAudio(c.start, 750), c.status) << c.what;
  EXPECT_EQ(state().audioState, 0) << c.what;
  EXPECT_EQ(state().audioStart, 0u) << c.what;
  EXPECT_EQ(state().audioEnd, 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPlayFailure,
    eachOnBothBuilds(::testing::Values(
        PlayFailure{"play refused", [](sim::DriveFaults& f) { f.refuseCommand = 0xA0; }, 0, 0x8102},
        PlayFailure{"play parameters refused", [](sim::DriveFaults& f) { f.refuseParametersOf = 0xA0; }, 0, 0x8102},
        PlayFailure{"nonzero completion", [](sim::DriveFaults& f) { f.failCommand = 0xA0; }, 0, 0x8102},
        PlayFailure{"start beyond the lead-out", [](sim::DriveFaults&) {}, 3 * 60 * 75, 0x8102},
        // Minute 100 is checked by the play service before anything is sent.
        PlayFailure{"minute 100", [](sim::DriveFaults&) {}, 100 * 4500 - 150, 0x810C})),
    namedByOnBuild(&PlayFailure::what));

// Failures half-way through one request: the fault is set as the
// request's earlier command reaches the drive.
TEST_P(AudioPlay, PlayWhoseStatusCannotBeReadIsNotReadyAndStopped) {
  refuseAfter(0xA0, 0x20);
  resetCommandCount();
  EXPECT_EQ(hex0x(client().playAudio(0, 750)), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "A0 20") << "no stop after a failed status query";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
}

TEST_P(AudioPlay, StopWithTheDriveNotReadyAfterThePositionIsNotReady) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  refuseAfter(0xB0, 0x20);
  resetCommandCount();
  EXPECT_EQ(hex0x(client().stopAudio()), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 B0 20") << "busy check, position, readiness; no stop";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_NEAR(static_cast<double>(state().audioStart), 150.0, 2.0) << "the position was read";
  EXPECT_EQ(state().audioEnd, 750u);
}

TEST_P(AudioPlay, StopWithAnUnreadablePositionStillStopsTheDrive) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(client().stopAudio()), "0x0100");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 B0 20 80 20") << "busy check, position, readiness, stop and its check";
  EXPECT_EQ(state().audioState, 0) << describeAudio();
  EXPECT_EQ(state().audioStart, 0u);
  EXPECT_EQ(state().audioEnd, 0u);
  EXPECT_NE(drive().headMode(), sim::HeadMode::playing);
}

TEST_P(AudioPlay, ResumeWhoseStatusCannotBeReadStaysPaused) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  drive().faults().refuseCommand = 0x20;
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x8102");
  EXPECT_EQ(state().audioState, 2) << describeAudio();
  drive().faults().refuseCommand.reset();
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x0300");
}

TEST_P(AudioPlay, EjectWhilePausedLeavesNothingToResume) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(2);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  ASSERT_EQ(out(0).status, 0x0100);
  EXPECT_EQ(hex0x(client().resumeAudio()), "0x810C");
}

// A disc change whose first report reaches the driver in the status query
// that confirms a play: the drive reports its changed bit once, so that
// query must keep it for the Media Changed query and the table of contents.
class PlayAfterASwap : public OnEachBuild<DriverOnMachine> {};

TEST_P(PlayAfterASwap, TheChangeIsStillReportedAndTheNewTableRead) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75));
  ASSERT_EQ(mediaChanged().block[1], 0xFF) << "changed at load";
  ASSERT_EQ(mediaChanged().block[1], 1);
  ASSERT_EQ(diskInfo().last, 3);
  ASSERT_EQ(state().tocState, 0x00);

  ASSERT_TRUE(machine().swapDisc(sim::GeneratedDisc::audioDisc(5, 60 * 75)));
  waitSeconds(2);  // the tray's travel
  resetCommandCount();
  EXPECT_EQ(hex0x(client().playAudio(0, 750)), "0x0300");
  ASSERT_EQ(hexBytes(commandBytes()), "A0 20") << "the play's own status query is the first to see the new disc";

  EXPECT_EQ(state().tocState, 0xFF) << "the table of contents is of the old disc";
  EXPECT_EQ(state().tocUnread, 1);
  EXPECT_EQ(mediaChanged().block[1], 0xFF) << "the play's status query carried the change";
  DiskInfoAnswer d = diskInfo();
  EXPECT_EQ(hex0x(d.status), "0x0100") << "the new scan's lead-in read has ended the play";
  EXPECT_EQ(d.last, 5) << "the new disc's table";
}

// The success completion that IOCTL requests and DEVICE OPEN / CLOSE share:
// busy while the driver's own play runs, and a play the drive has finished
// by itself is noticed there and ends, its range kept.
class SuccessWhilePlaying : public OnEachBuild<DriverOnMachine> {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(2, 60 * 75)); }
};

TEST_P(SuccessWhilePlaying, BusyUntilTheDriveHasFinished) {
  struct Request {
    const char* what;
    std::function<uint16_t(hostplatform::RequestClient&)> send;
  };
  const Request requests[] = {
      {"device header address", [](hostplatform::RequestClient& c) { return c.ioctlInput({0, 0, 0, 0, 0}).status; }},
      {"return sector size", [](hostplatform::RequestClient& c) { return c.ioctlInput({7, 0, 0, 0}).status; }},
      {"DEVICE OPEN", [](hostplatform::RequestClient& c) { return c.request(dosdev::cmdDeviceOpen); }},
      {"DEVICE CLOSE", [](hostplatform::RequestClient& c) { return c.request(dosdev::cmdDeviceClose); }},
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

INSTANTIATE_TEST_SUITE_P(Builds, AudioPlay, bothBuilds(), namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, PlayAfterASwap, bothBuilds(), namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, SuccessWhilePlaying, bothBuilds(), namedByBuild);

}  // namespace
}  // namespace audiotest
