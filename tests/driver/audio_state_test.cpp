// The audio state machine, one row per transition: a starting state built
// through real requests, one event, and the state, range and status word
// that follow.
#include <functional>

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "tests/support/case_names.h"

namespace audiotest {
namespace {

class AudioState;

enum class From { stopped, playing, paused };
constexpr uint32_t kPlayStart = 0;
constexpr uint32_t kPlaySectors = 1500;  // 20 seconds

struct Transition {
  const char* row;
  From from;
  std::function<void(AudioState&)> before;  // faults or outside actions after reaching `from`
  std::function<uint16_t(AudioState&)> event;
  uint16_t status;
  uint8_t state;
  enum Range { kept, cleared, newRange, pausedAt } range;
  friend void PrintTo(const Transition& c, std::ostream* os) { *os << c.row; }
};

class AudioState : public CasesOnEachBuild<DriverOnMachine, Transition> {
 public:
  void reach(From from) {
    boot(sim::GeneratedDisc::mixedDisc(3000, 2, 60 * 75));
    if (from == From::stopped) return;
    ASSERT_EQ(client().playAudio(audioStart(), kPlaySectors), 0x0300);
    waitSeconds(2);
    if (from == From::paused) {
      ASSERT_EQ(client().stopAudio(), 0x0100);
    }
  }
  // First audio sector: after the data track and the audio track's pregap.
  static uint32_t audioStart() { return 3000 + 150 + kPlayStart; }
  using DriverOnMachine::client;
  using DriverOnMachine::drive;
  using DriverOnMachine::machine;
  using DriverOnMachine::out;
  using DriverOnMachine::state;
  using DriverOnMachine::audioStatus;
  using DriverOnMachine::waitSeconds;
};

TEST_P(AudioState, Row) {
  const Transition& t = testCase();
  reach(t.from);
  if (t.before) t.before(*this);
  uint32_t startBefore = state().audioStart;
  uint32_t endBefore = state().audioEnd;
  uint16_t status = t.event(*this);
  EXPECT_EQ(hex0x(status), hex0x(t.status)) << t.row;
  EXPECT_EQ(state().audioState, t.state) << t.row << ": " << describeAudio();
  switch (t.range) {
    case Transition::kept:
      EXPECT_EQ(state().audioStart, startBefore) << t.row;
      EXPECT_EQ(state().audioEnd, endBefore) << t.row;
      break;
    case Transition::cleared:
      EXPECT_EQ(state().audioStart, 0u) << t.row;
      EXPECT_EQ(state().audioEnd, 0u) << t.row;
      break;
    case Transition::newRange:
      EXPECT_EQ(state().audioStart, audioStart() + 750) << t.row;
      EXPECT_EQ(state().audioEnd, audioStart() + 1500) << t.row;
      break;
    case Transition::pausedAt:
      EXPECT_NEAR(static_cast<double>(state().audioStart), audioStart() + 150.0, 3.0) << t.row;
      EXPECT_EQ(state().audioEnd, endBefore) << t.row;
      break;
  }
}

uint16_t playSecondHalf(AudioState& s) { return s.client().playAudio(AudioState::audioStart() + 750, 750); }
uint16_t stop(AudioState& s) { return s.client().stopAudio(); }
uint16_t resume(AudioState& s) { return s.client().resumeAudio(); }
uint16_t deviceOpen(AudioState& s) { return s.client().request(dosdev::cmdDeviceOpen); }
uint16_t readData(AudioState& s) { return s.client().readLong(16, 1); }
uint16_t seekData(AudioState& s) { return s.client().seek(100); }
uint16_t audioStatusInfo(AudioState& s) { return s.audioStatus().status; }
uint16_t eject(AudioState& s) { return s.out(0).status; }
uint16_t reset(AudioState& s) { return s.out(2).status; }

void playFails(AudioState& s) { s.drive().faults().failCommand = 0xA0; }
void qReadFails(AudioState& s) { s.drive().faults().failCommand = 0xB0; }
void stopFails(AudioState& s) { s.drive().faults().failCommand = 0x80; }
void playEnds(AudioState& s) { s.waitSeconds(30); }
void trayOpened(AudioState& s) { s.machine().openTray(); }
// A pause whose stop the drive did not carry out: the driver has forgotten
// the play while the drive goes on playing.
void playingBehindTheDriversBack(AudioState& s) {
  s.drive().faults().failCommand = 0x80;
  ASSERT_EQ(s.client().stopAudio(), 0x0100);
  s.drive().faults().failCommand.reset();
  ASSERT_EQ(s.state().audioState, 0);
  ASSERT_EQ(s.drive().headMode(), sim::HeadMode::playing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AudioState,
    eachOnBothBuilds(::testing::Values(
        Transition{"stopped, PLAY started", From::stopped, nullptr, playSecondHalf, 0x0300, 1, Transition::newRange},
        Transition{"paused, PLAY started", From::paused, nullptr, playSecondHalf, 0x0300, 1, Transition::newRange},
        Transition{"stopped, PLAY failed", From::stopped, playFails, playSecondHalf, 0x8102, 0, Transition::cleared},
        Transition{"paused, PLAY failed", From::paused, playFails, playSecondHalf, 0x8102, 0, Transition::cleared},
        Transition{"playing, STOP pauses", From::playing, nullptr, stop, 0x0100, 2, Transition::pausedAt},
        Transition{"playing, STOP with position unreadable", From::playing, qReadFails, stop, 0x0100, 0,
                   Transition::cleared},
        Transition{"playing, STOP with stopDrive failing", From::playing, stopFails, stop, 0x0100, 0,
                   Transition::pausedAt},
        Transition{"playing, STOP after the tray was opened", From::playing, trayOpened, stop, 0x0100, 0,
                   Transition::cleared},
        Transition{"stopped, STOP", From::stopped, nullptr, stop, 0x0100, 0, Transition::cleared},
        Transition{"paused, STOP", From::paused, nullptr, stop, 0x0100, 0, Transition::cleared},
        Transition{"paused, RESUME", From::paused, nullptr, resume, 0x0300, 1, Transition::kept},
        Transition{"paused, RESUME failed", From::paused, playFails, resume, 0x8102, 0, Transition::cleared},
        Transition{"stopped, RESUME", From::stopped, nullptr, resume, 0x810C, 0, Transition::kept},
        Transition{"playing, RESUME refused", From::playing, nullptr, resume, 0x830C, 1, Transition::kept},
        Transition{"playing, busy check finds the play ended", From::playing, playEnds, deviceOpen, 0x0100, 0,
                   Transition::kept},
        Transition{"playing, DEVICE OPEN while it plays", From::playing, nullptr, deviceOpen, 0x0300, 1,
                   Transition::kept},
        Transition{"paused, READ LONG", From::paused, nullptr, readData, 0x0100, 0, Transition::kept},
        Transition{"paused, SEEK", From::paused, nullptr, seekData, 0x0100, 0, Transition::kept},
        Transition{"playing, READ LONG refused", From::playing, nullptr, readData, 0x830C, 1, Transition::kept},
        Transition{"stopped, Audio Status Info sees the drive playing", From::playing, playingBehindTheDriversBack,
                   audioStatusInfo, 0x0300, 1, Transition::kept},
        Transition{"paused, Audio Status Info with the door open", From::paused, trayOpened, audioStatusInfo,
                   0x0100, 0, Transition::kept},
        Transition{"paused, Eject", From::paused, nullptr, eject, 0x0100, 0, Transition::kept},
        Transition{"paused, Reset", From::paused, nullptr, reset, 0x0100, 0, Transition::kept},
        Transition{"playing, Reset refused while the drive plays", From::playing, nullptr, reset, 0x0300, 1,
                   Transition::kept})),
    namedByOnBuild(&Transition::row));

}  // namespace
}  // namespace audiotest
