// What a person hears from a session: cdrom-sim's commands through the
// driver (both builds), the drive's line output written by --audio-out's
// WAV writer, and the file read back. Tones by their pitch and their very
// samples, a pause as silence with the tone going on from the sample where
// it stopped, the volumes and mute modes of Audio Channel Control, a CUE/BIN
// track byte for byte, the end address, and silent data tracks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_run.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/generated_disc.h"
#include "tests/support/driver_builds.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sound.h"
#include "tools/common/audio_out.h"
#include "tools/common/session.h"

namespace {

using test_support::describeRuns;
using test_support::DriverBuild;
using test_support::kPairsPerSlot;
using test_support::Sound;
using test_support::SoundRun;
using test_support::soundingRuns;

constexpr uint32_t kSecondFrames = 75;

// 440 Hz on track 1, 1 kHz on track 2, 20 s each.
std::shared_ptr<sim::GeneratedDisc> twoTones() {
  sim::DiscLayout l;
  l.tracks = {{true, 20 * kSecondFrames, 0, {}, 440}, {true, 20 * kSecondFrames, 0, {}, 1000}};
  return std::make_shared<sim::GeneratedDisc>(l);
}

class SessionSound : public test_support::DriverTest {
 protected:
  void start(std::shared_ptr<sim::Disc> disc) {
    tools::SessionOptions options;
    options.machine.disc = std::move(disc);
    if (build_ == DriverBuild::file) options.driverFile = test_support::builtDriverFile();
    session_ = std::make_unique<tools::Session>(options);
    support::Result<tools::AudioOut::Opened> opened = tools::AudioOut::open(wavPath(), "tools-test");
    ASSERT_TRUE(opened.ok() && opened->out) << opened.error() << (opened.ok() ? opened->notice : "");
    audio_ = std::move(opened->out);
    audio_->connect(session_->machine().drive());
    (void)session_->start();
    ASSERT_TRUE(session_->driverStayed());
  }
  void run(const std::string& line) {
    toolstest::CommandRun r = toolstest::runCommandIn(*session_, tools::splitWords(line));
    ASSERT_TRUE(r.ok) << line << ": " << r.error << "\n" << r.out;
  }
  void runAll(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_NO_FATAL_FAILURE(run(line));
  }
  // Ends the session's sound and reads the WAV file back.
  Sound heard() {
    const support::Result<void> finished = audio_->finish();
    EXPECT_TRUE(finished.ok()) << finished.error();
    support::Result<Sound> sound = test_support::readWavFile(wavPath());
    EXPECT_TRUE(sound.ok()) << sound.error();
    return sound.ok() ? std::move(sound).value() : Sound{};
  }
  std::string wavPath() const { return folder_.file("session.wav"); }

  test_support::ScratchFolder folder_;
  std::unique_ptr<tools::Session> session_;
  std::unique_ptr<tools::AudioOut> audio_;  // after the session: it is finished first
};

// The run's samples, both channels, are the tone's from `first` on.
void expectTone(const Sound& sound, const SoundRun& run, const sim::GeneratedDisc& disc, size_t track,
                uint64_t first) {
  for (size_t i = 0; i < run.slots * kPairsPerSlot; ++i) {
    const int16_t want = disc.toneSample(track, first + i);
    const size_t pair = run.firstSlot * kPairsPerSlot + i;
    ASSERT_EQ(sound.at(pair, 0), want) << "left, sample " << i << " of " << run;
    ASSERT_EQ(sound.at(pair, 1), want) << "right, sample " << i << " of " << run;
  }
}

struct ToneCase {
  std::string what;
  int track;
  double hz;
};
void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.what; }

class TrackTones : public test_support::CasesOnEachBuild<SessionSound, ToneCase> {};

TEST_P(TrackTones, TwoSecondsOfTheTrackInBothChannels) {
  const ToneCase& c = testCase();
  auto disc = twoTones();
  start(disc);
  runAll({"play " + std::to_string(c.track), "wait 2", "stop", "wait 1"});
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  EXPECT_NEAR(runs[0].slots, 2 * kSecondFrames, 1);
  for (int channel = 0; channel < 2; ++channel) {
    EXPECT_NEAR(test_support::toneHz(sound, runs[0].firstSlot * kPairsPerSlot, runs[0].slots * kPairsPerSlot, channel),
                c.hz, 1)
        << "channel " << channel;
  }
  expectTone(sound, runs[0], *disc, static_cast<size_t>(c.track - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTones,
                         test_support::eachOnBothBuilds(::testing::Values(ToneCase{"track 1 at 440 Hz", 1, 440},
                                                                          ToneCase{"track 2 at 1 kHz", 2, 1000})),
                         test_support::namedByOnBuild(&ToneCase::what));

class SessionSoundOnEachBuild : public test_support::OnEachBuild<SessionSound> {};

TEST_P(SessionSoundOnEachBuild, PauseIsSilenceAndResumeGoesOnFromTheSampleWhereItStopped) {
  auto disc = twoTones();
  start(disc);
  runAll({"play 1", "wait 1", "pause", "wait 2", "resume", "wait 1", "stop"});
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 2u) << describeRuns(sound);
  EXPECT_NEAR(runs[0].slots, kSecondFrames, 1);
  EXPECT_NEAR(runs[1].firstSlot - (runs[0].firstSlot + runs[0].slots), 2 * kSecondFrames, 2) << "the pause";
  EXPECT_NEAR(runs[1].slots, kSecondFrames, 1);
  expectTone(sound, runs[0], *disc, 0, 0);
  // Not a sample lost or repeated: the phase goes on where it stopped.
  expectTone(sound, runs[1], *disc, 0, runs[0].slots * kPairsPerSlot);
}

TEST_P(SessionSoundOnEachBuild, VolumeOf128OnTheLeftAnd0OnTheRight) {
  auto disc = twoTones();
  start(disc);
  runAll({"volume 128 0", "play 1", "wait 1", "stop"});
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  // The driver halves the volume for the drive (40h), whose output is then
  // 64/127 of the sample.
  for (size_t i = 0; i < runs[0].slots * kPairsPerSlot; ++i) {
    const size_t pair = runs[0].firstSlot * kPairsPerSlot + i;
    ASSERT_EQ(sound.at(pair, 0), disc->toneSample(0, i) * 64 / 127) << "left, sample " << i;
    ASSERT_EQ(sound.at(pair, 1), 0) << "right, sample " << i;
  }
  EXPECT_NEAR(test_support::peak(sound, runs[0].firstSlot * kPairsPerSlot, kPairsPerSlot * 10, 0), 4096 * 64 / 127, 2);
}

struct MuteCase {
  std::string what;
  std::string block;  // Audio Channel Control's bytes after the code
  bool leftSounds, rightSounds;
};
void PrintTo(const MuteCase& c, std::ostream* out) { *out << c.what; }

class MuteModes : public test_support::CasesOnEachBuild<SessionSound, MuteCase> {};

// Each output sounds or is silent as the mode says.
TEST_P(MuteModes, OutputsSoundAsTheModeSays) {
  const MuteCase& c = testCase();
  auto disc = twoTones();
  start(disc);
  runAll({"ioctl-out 03 " + c.block, "play 1", "wait 1", "stop"});
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  if (!c.leftSounds && !c.rightSounds) {
    EXPECT_TRUE(runs.empty()) << describeRuns(sound);
    return;
  }
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  for (size_t i = 0; i < runs[0].slots * kPairsPerSlot; ++i) {
    const size_t pair = runs[0].firstSlot * kPairsPerSlot + i;
    const int16_t tone = disc->toneSample(0, i);
    ASSERT_EQ(sound.at(pair, 0), c.leftSounds ? tone : 0) << "left, sample " << i;
    ASSERT_EQ(sound.at(pair, 1), c.rightSounds ? tone : 0) << "right, sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MuteModes,
    test_support::eachOnBothBuilds(::testing::Values(
        MuteCase{"mode 0 both audible", "00 FF 01 FF 02 00 03 00", true, true},
        MuteCase{"mode 1 output 1 silent", "00 FF 01 00 02 00 03 00", true, false},
        MuteCase{"mode 2 output 0 silent", "00 00 01 FF 02 00 03 00", false, true},
        MuteCase{"mode 3 both silent", "00 00 01 00 02 00 03 00", false, false},
        MuteCase{"both on input 0 mute output 0", "00 FF 00 FF 02 00 03 00", false, true},
        MuteCase{"both on input 1 mute output 1", "01 FF 01 FF 02 00 03 00", true, false},
        MuteCase{"both on input 2 change nothing", "02 FF 02 FF 02 00 03 00", true, true})),
    test_support::namedByOnBuild(&MuteCase::what));

// A CUE/BIN audio track of known bytes, left and right different.
class CueBinSound : public SessionSound {
 protected:
  void startWithBin(uint32_t frames) {
    bin_.resize(static_cast<size_t>(frames) * 2352);
    uint32_t x = 12345;
    for (uint8_t& b : bin_) {
      x = x * 1103515245 + 12345;
      b = static_cast<uint8_t>(x >> 16);
    }
    folder_.write("known.bin", bin_);
    support::Result<sim::OpenedDisc> d = sim::openDiscImage(
        folder_.writeText("known.cue", "FILE \"known.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(d.ok()) << d.error();
    start(std::shared_ptr<sim::Disc>(std::move(d->disc)));
  }
  // The BIN's bytes of an absolute frame (the track starts at 00:02:00).
  std::vector<uint8_t> binFrame(uint32_t frame) const {
    const auto at = bin_.begin() + static_cast<long>(frame - 150) * 2352;
    return std::vector<uint8_t>(at, at + 2352);
  }
  std::vector<uint8_t> bin_;
};

class CueBinSoundOnEachBuild : public test_support::OnEachBuild<CueBinSound> {};

TEST_P(CueBinSoundOnEachBuild, SamplesAreTheBinsByteForByteOverThePlayedRange) {
  ASSERT_NO_FATAL_FAILURE(startWithBin(10 * kSecondFrames));
  // 00:04:00 up to 00:07:30: frames 300 to 555.
  runAll({"play 00:04:00 00:07:30", "wait 5"});
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  ASSERT_EQ(runs[0].slots, 555u - 300u) << "the play ends at its end address";
  for (uint32_t i = 0; i < runs[0].slots; ++i)
    ASSERT_EQ(sound.slotBytes(runs[0].firstSlot + i), binFrame(300 + i)) << "frame " << 300 + i;
}

TEST_P(SessionSoundOnEachBuild, DataTrackPlaysSilence) {
  // 5 s of 440 Hz, then a data track.
  sim::DiscLayout l;
  l.tracks = {{true, 5 * kSecondFrames, 0, {}, 440}, {false, 5 * kSecondFrames, 0, {}}};
  auto disc = std::make_shared<sim::GeneratedDisc>(l);
  start(disc);
  // The last second of the tone and on through the data track; then the
  // data track by itself, which the drive does not play.
  runAll({"play 00:06:00 00:12:00", "wait 7"});
  const toolstest::CommandRun dataTrack = toolstest::runCommandIn(*session_, {"play", "2"});
  EXPECT_FALSE(dataTrack.ok) << "the driver refuses to play a data track\n" << dataTrack.out;
  run("wait 2");
  const Sound sound = heard();
  const auto runs = soundingRuns(sound);
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound);
  EXPECT_EQ(runs[0].slots, kSecondFrames);
  expectTone(sound, runs[0], *disc, 0, 4 * kSecondFrames * kPairsPerSlot);
}

TEST_P(SessionSoundOnEachBuild, FileCoversTheSessionsVirtualTime) {
  start(twoTones());
  const uint64_t startedNs = session_->machine().clock().nowNs();
  runAll({"wait 3", "status"});
  const uint64_t endedNs = session_->machine().clock().nowNs();
  const Sound sound = heard();
  EXPECT_TRUE(soundingRuns(sound).empty()) << describeRuns(sound);
  EXPECT_NEAR(sound.slots(), endedNs * 75 / 1'000'000'000, 1) << "from virtual time 0 on, INIT's "
                                                              << startedNs << " ns included";
}

INSTANTIATE_TEST_SUITE_P(Builds, SessionSoundOnEachBuild, test_support::bothBuilds(), test_support::namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, CueBinSoundOnEachBuild, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
