// SEEK and READ LONG PREFETCH: where the head is sent, the status words, and
// when a prefetch reaches the drive at all.
#include <gtest/gtest.h>

#include "read_fixture.h"
#include "read_scripted_card.h"
#include "sim/pc/pc.h"

namespace readtest {
namespace {

bool containsRun(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& run) {
  return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
}

ReadSetup longDisc() {
  ReadSetup setup;
  setup.sectors = 2000;
  return setup;
}

TEST_P(ReadTest, SeekInRedBookTo000280GoesTo000305) {
  start(longDisc());
  EXPECT_EQ(hex0x(client().seek(0x00000250, Addressing::redBook)), "0x0100");
  EXPECT_TRUE(containsRun(commandBytes(), {0x71, 0x00, 0x03, 0x05})) << traceText();
  EXPECT_EQ(drive().headFrame(), 3u * 75 + 5);
}

TEST_P(ReadTest, SeekInHsgAndItsRefusals) {
  start(longDisc());
  EXPECT_EQ(hex0x(client().seek(1000)), "0x0100");
  EXPECT_EQ(drive().headFrame(), 1150u);
  // Addressing mode 5 is no mode SEEK knows.
  EXPECT_EQ(hex0x(client().request(dosdev::cmdSeek, {5, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0})), "0x8103");
  // Seconds and frames that carry the minute past 255 would seek elsewhere.
  EXPECT_EQ(hex0x(client().seek(0x00FFFFFF, Addressing::redBook)), "0x8102");
}

TEST_P(ReadTest, SeekEndsAPausedPlayAndNeedsAReadyDrive) {
  start();
  image().request.audioState = driver::audioPaused;
  EXPECT_EQ(hex0x(client().seek(10)), "0x0100");
  EXPECT_EQ(image().request.audioState, driver::audioStopped);
  machine().removeDisc();
  trace_.clear();
  // Not ready is answered before the addressing mode is looked at.
  EXPECT_EQ(hex0x(client().request(dosdev::cmdSeek, {5, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0})), "0x8102");
  EXPECT_FALSE(sentCommand(0x71)) << traceText();
}

using ScriptedSeek = ScriptedCardTest;

TEST_P(ScriptedSeek, RefusedParametersAreASeekError) {
  card.refuseSeekParameters = true;
  EXPECT_EQ(hex0x(client().seek(16)), "0x8106");
}

TEST_P(ReadTest, SeekFailuresByCause) {
  struct Case {
    const char* what;
    void (*arrange)(sim::Machine&);
    const char* status;
  };
  const Case cases[] = {
      {"command refused", [](sim::Machine& m) { m.drive().faults().refuseCommand = 0x71; }, "0x8106"},
      {"parameters refused", [](sim::Machine& m) { m.drive().faults().refuseParametersOf = 0x71; }, "0x8106"},
  };
  for (const Case& c : cases) {
    start();
    c.arrange(machine());
    EXPECT_EQ(hex0x(client().seek(100)), c.status) << c.what << "\n" << traceText();
  }
  start();
  // Minute 100 is refused by the service before anything is sent.
  EXPECT_EQ(hex0x(client().seek(0x00640000, Addressing::redBook)), "0x8102");
  EXPECT_FALSE(sentCommand(0x71)) << traceText();
}

TEST_P(ReadTest, PrefetchIsBlockedUntilTheDiscHasBeenRead) {
  start();
  // After loading every flag says "changed": nothing reaches the drive.
  EXPECT_EQ(hex0x(client().readLongPrefetch(20, 4)), "0x0100");
  EXPECT_FALSE(sentCommand(0x60)) << traceText();

  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x0100");
  trace_.clear();
  EXPECT_EQ(hex0x(client().readLongPrefetch(20, 4)), "0x0100");
  EXPECT_TRUE(containsRun(commandBytes(), {0x60, 0x00, 0x02, 0x20})) << traceText();

  // A new disc blocks it again, as soon as any status poll sees the change.
  std::shared_ptr<sim::Disc> another = sim::openDiscImage(imagePath_).value().disc;
  ASSERT_TRUE(machine().swapDisc(another));
  EXPECT_EQ(hex0x(client().seek(0)), "0x0100");
  trace_.clear();
  EXPECT_EQ(hex0x(client().readLongPrefetch(20, 4, Addressing::hsg, ReadMode::raw)), "0x0100");
  EXPECT_FALSE(sentCommand(0x60)) << traceText();
}

TEST_P(ReadTest, PrefetchStatusWords) {
  start();
  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x0100");
  EXPECT_EQ(hex0x(client().request(dosdev::cmdReadLongPrefetch,
                                   {0, 0, 0, 0, 0, 1, 0, 16, 0, 0, 0, /*mode*/ 2})),
            "0x8103");
  drive().faults().refuseCommand = 0x60;
  EXPECT_EQ(hex0x(client().readLongPrefetch(20, 1)), "0x8102");
}

INSTANTIATE_TEST_SUITE_P(Builds, ScriptedSeek, test_support::bothBuilds(), test_support::namedByBuild);

}  // namespace
}  // namespace readtest
