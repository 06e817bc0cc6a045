// The drive's audio line output: every frame a play passes, once and in
// order, at the DAC's rate; silence wherever the head is not playing audio;
// the output stage that C0h sets (which channel goes to which output, at
// which level).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card_host.h"
#include "image_files.h"
#include "sim/disc/disc_image.h"
#include "sim/disc/generated_disc.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sound.h"

namespace {

using simtest::CardHost;
using test_support::describeRuns;
using test_support::RecordedSound;
using test_support::Sound;
using test_support::SoundRun;
using test_support::soundingRuns;

constexpr uint64_t kSecond = 1'000'000'000ull;
constexpr uint32_t kSecondFrames = 75;

uint8_t bcd(uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); }
std::vector<uint8_t> msf(uint32_t frame) { return {bcd(frame / 4500), bcd(frame / 75 % 60), bcd(frame % 75)}; }
std::vector<uint8_t> withMsf(uint8_t command, uint32_t frame, std::vector<uint8_t> more = {}) {
  std::vector<uint8_t> p{command};
  for (uint8_t b : msf(frame)) p.push_back(b);
  p.insert(p.end(), more.begin(), more.end());
  return p;
}
std::vector<uint8_t> playPacket(uint32_t start, uint32_t end) { return withMsf(0xA0, start, msf(end)); }

// A 440 Hz track of 10 s, a 1 kHz track of 10 s after a 2-second pregap,
// and a data track.
std::shared_ptr<sim::GeneratedDisc> tonesAndData() {
  sim::DiscLayout l;
  l.tracks = {{true, 10 * kSecondFrames, 0, {}, 440}, {true, 10 * kSecondFrames, 150, {}, 1000},
              {false, 10 * kSecondFrames, 0, {}}};
  return std::make_shared<sim::GeneratedDisc>(l);
}

class LineOutputTest : public ::testing::Test {
 protected:
  void boot(std::shared_ptr<sim::Disc> d) {
    disc = std::move(d);
    sim::MachineConfig c;
    c.disc = disc;
    machine = std::make_unique<sim::Machine>(c);
    host = std::make_unique<CardHost>(*machine);
    machine->drive().connectLineOutput(&recorded);
    machine->clock().advance(2 * kSecond);  // spin-up
    ASSERT_TRUE(host->query(0x20));
  }
  void play(uint32_t start, uint32_t end) { ASSERT_EQ(host->run(playPacket(start, end), true, 0).completion, 0x00); }
  void listen(double seconds) {
    machine->clock().advance(static_cast<uint64_t>(seconds * kSecond));
    machine->drive().updateLineOutput();
  }
  const Sound& sound() const { return recorded.sound; }
  std::vector<uint8_t> discFrame(uint32_t frame) const {
    std::vector<uint8_t> bytes(2352);
    disc->readSector(frame, bytes.data());
    return bytes;
  }
  // The run's slots hold the disc's frames from `first` on, one a slot.
  void expectFramesFrom(const SoundRun& run, uint32_t first) const {
    for (size_t i = 0; i < run.slots; ++i) {
      ASSERT_EQ(sound().slotBytes(run.firstSlot + i), discFrame(first + static_cast<uint32_t>(i)))
          << "slot " << run.firstSlot + i << " is not frame " << first + i;
    }
  }

  std::shared_ptr<sim::Disc> disc;
  std::unique_ptr<sim::Machine> machine;
  std::unique_ptr<CardHost> host;
  RecordedSound recorded;
};

TEST_F(LineOutputTest, EveryFrameOfAPlaySoundsOnceInOrder) {
  boot(tonesAndData());
  play(150, 150 + 2 * kSecondFrames);
  listen(4);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  EXPECT_EQ(runs[0].slots, 2 * kSecondFrames);
  expectFramesFrom(runs[0], 150);
  EXPECT_NEAR(sound().slots(), (2 + 4) * kSecondFrames, 2) << "one slot for each 1/75 s of virtual time";
}

TEST_F(LineOutputTest, StopAndResumeGoOnFromTheFirstFrameNotFinished) {
  boot(tonesAndData());
  play(150, 150 + 8 * kSecondFrames);
  listen(1);
  ASSERT_EQ(host->simple(0x80), 0x00);
  listen(2);
  ASSERT_EQ(host->simple(0x82), 0x00);
  listen(1);
  ASSERT_EQ(host->simple(0x80), 0x00);
  listen(1);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 2u) << describeRuns(sound());
  EXPECT_NEAR(runs[0].slots, kSecondFrames, 1);
  EXPECT_NEAR(runs[1].slots, kSecondFrames, 1);
  EXPECT_NEAR(runs[1].firstSlot - (runs[0].firstSlot + runs[0].slots), 2 * kSecondFrames, 1);
  expectFramesFrom(runs[0], 150);
  expectFramesFrom(runs[1], 150 + static_cast<uint32_t>(runs[0].slots));
}

struct EndCase {
  std::string what;
  std::function<void(CardHost&, sim::Machine&)> act;
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class PlayEnds : public LineOutputTest, public ::testing::WithParamInterface<EndCase> {};

// A second into a play, something ends it: the output falls silent from the
// first frame the head had not finished, and nothing of the play comes back.
TEST_P(PlayEnds, SoundStopsAtTheFrameWhereItActs) {
  boot(tonesAndData());
  play(150, 150 + 8 * kSecondFrames);
  listen(1);
  GetParam().act(*host, *machine);
  listen(3);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  EXPECT_NEAR(runs[0].slots, kSecondFrames, 1);
  expectFramesFrom(runs[0], 150);
}

INSTANTIATE_TEST_SUITE_P(
    Acts, PlayEnds,
    ::testing::Values(EndCase{"stop", [](CardHost& h, sim::Machine&) { h.simple(0x80); }},
                      EndCase{"seek", [](CardHost& h, sim::Machine&) { h.sendCommand(withMsf(0x71, 2000)); }},
                      EndCase{"cooked read",
                              [](CardHost& h, sim::Machine&) { h.sendCommand(withMsf(0x61, 1700, {0, 0, 1})); }},
                      EndCase{"open tray command", [](CardHost& h, sim::Machine&) { h.simple(0x90); }},
                      EndCase{"eject button", [](CardHost&, sim::Machine& m) { m.openTray(); }},
                      EndCase{"disc swap",
                              [](CardHost&, sim::Machine& m) { m.swapDisc(sim::GeneratedDisc::audioDisc(1, 750)); }},
                      EndCase{"controller reset", [](CardHost& h, sim::Machine&) { h.writeReset(); }},
                      EndCase{"spin down", [](CardHost& h, sim::Machine&) { h.simple(0x50); }}),
    test_support::namedBy(&EndCase::what));

TEST_F(LineOutputTest, PlayEndsAtItsEndAddress) {
  boot(tonesAndData());
  play(150 + 30, 150 + 30 + 100);
  listen(3);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  EXPECT_EQ(runs[0].slots, 100u);
  expectFramesFrom(runs[0], 150 + 30);
}

TEST_F(LineOutputTest, DataTrackAndLeadOutSoundAsSilence) {
  boot(tonesAndData());
  const sim::Track& data = disc->tracks()[2];
  // The last second of the 1 kHz track, then on into the data track.
  play(data.index1Frame - kSecondFrames, disc->leadOutFrame());
  listen(13);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  EXPECT_EQ(runs[0].slots, kSecondFrames);
  expectFramesFrom(runs[0], data.index1Frame - kSecondFrames);
  EXPECT_NEAR(test_support::toneHz(sound(), runs[0].firstSlot * 588, runs[0].slots * 588, 0), 1000, 1);
}

// --- the output stage ---------------------------------------------------------

// An audio track whose left and right samples differ everywhere.
class OutputStage : public LineOutputTest {
 protected:
  void bootPatterned() {
    bin = imagetest::patterned(4 * kSecondFrames * 2352, 5);
    folder.write("tone.bin", bin);
    auto opened = sim::openDiscImage(folder.writeText("tone.cue", "FILE \"tone.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                                                  "    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(opened.ok()) << opened.error();
    boot(std::shared_ptr<sim::Disc>(std::move(opened->disc)));
  }
  int16_t binSample(size_t pair, int channel) const {
    const size_t at = 4 * pair + 2 * channel;
    return static_cast<int16_t>(static_cast<uint16_t>(bin[at] | bin[at + 1] << 8));
  }
  test_support::ScratchFolder folder;
  std::vector<uint8_t> bin;
};

struct StageCase {
  std::string what;
  std::vector<uint8_t> settings;  // C0h's six bytes; empty: as at power-on
  int leftFrom, rightFrom;        // input channel, -1: nothing
  int leftLevel, rightLevel;      // 0-127
};
void PrintTo(const StageCase& c, std::ostream* out) { *out << c.what; }

class OutputStageCases : public OutputStage, public ::testing::WithParamInterface<StageCase> {};

// The level the model defines: level/127 of the sample, toward zero.
int expectedSample(int sample, int level) { return level >= 127 ? sample : sample * level / 127; }

TEST_P(OutputStageCases, EachOutputCarriesItsInputAtItsLevel) {
  const StageCase& c = GetParam();
  bootPatterned();
  if (!c.settings.empty()) {
    std::vector<uint8_t> packet{0xC0};
    packet.insert(packet.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(host->run(packet, true, 0).completion, 0x00);
  }
  play(150, 150 + kSecondFrames);
  listen(2);
  const auto runs = soundingRuns(sound());
  if (c.leftFrom < 0 && c.rightFrom < 0) {
    EXPECT_TRUE(runs.empty()) << describeRuns(sound());
    return;
  }
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  ASSERT_EQ(runs[0].slots, kSecondFrames);
  const size_t first = runs[0].firstSlot * 588;
  for (size_t i = 0; i < runs[0].slots * 588; ++i) {
    const int left = c.leftFrom < 0 ? 0 : expectedSample(binSample(i, c.leftFrom), c.leftLevel);
    const int right = c.rightFrom < 0 ? 0 : expectedSample(binSample(i, c.rightFrom), c.rightLevel);
    ASSERT_EQ(sound().at(first + i, 0), left) << "left, sample " << i;
    ASSERT_EQ(sound().at(first + i, 1), right) << "right, sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, OutputStageCases,
    ::testing::Values(StageCase{"power-on settings", {}, 0, 1, 127, 127},
                      StageCase{"driver table at load", {0x10, 0x32, 0x7F, 0x7F, 0x00, 0x00}, 0, 1, 127, 127},
                      StageCase{"channels swapped", {0x01, 0x32, 0x7F, 0x7F, 0x00, 0x00}, 1, 0, 127, 127},
                      StageCase{"both from the right", {0x11, 0x32, 0x7F, 0x7F, 0x00, 0x00}, 1, 1, 127, 127},
                      StageCase{"left at half level", {0x10, 0x32, 0x40, 0x7F, 0x00, 0x00}, 0, 1, 64, 127},
                      StageCase{"right silent", {0x10, 0x32, 0x7F, 0x00, 0x00, 0x00}, 0, -1, 127, 0},
                      StageCase{"both silent", {0x10, 0x32, 0x00, 0x00, 0x7F, 0x7F}, -1, -1, 0, 0},
                      StageCase{"levels above full", {0x10, 0x32, 0xFF, 0x80, 0x00, 0x00}, 0, 1, 127, 127},
                      StageCase{"an input the disc lacks", {0x12, 0x32, 0x7F, 0x7F, 0x00, 0x00}, -1, 1, 0, 127}),
    test_support::namedBy(&StageCase::what));

TEST_F(OutputStage, LevelChangedDuringAPlayActsFromTheNextFrame) {
  bootPatterned();
  play(150, 150 + 3 * kSecondFrames);
  listen(1);
  ASSERT_EQ(host->run({0xC0, 0x10, 0x32, 0x40, 0x40, 0x00, 0x00}, true, 0).completion, 0x00);
  listen(3);
  const auto runs = soundingRuns(sound());
  ASSERT_EQ(runs.size(), 1u) << describeRuns(sound());
  ASSERT_EQ(runs[0].slots, 3 * kSecondFrames);
  // Each slot is its frame at one level or the other, the full ones first.
  size_t fullSlots = 0;
  for (size_t s = 0; s < runs[0].slots; ++s) {
    const size_t first = (runs[0].firstSlot + s) * 588;
    bool full = true, half = true;
    for (size_t i = 0; i < 588; ++i) {
      const size_t pair = s * 588 + i;
      for (int ch = 0; ch < 2; ++ch) {
        full = full && sound().at(first + i, ch) == binSample(pair, ch);
        half = half && sound().at(first + i, ch) == expectedSample(binSample(pair, ch), 64);
      }
    }
    ASSERT_TRUE(full != half) << "slot " << s << " is neither its frame at full level nor at half";
    if (full) {
      ASSERT_EQ(fullSlots, s) << "a full-level slot after the change";
      ++fullSlots;
    }
  }
  EXPECT_NEAR(fullSlots, kSecondFrames, 1);
}

}  // namespace
