// The table of contents as the driver builds it from the drive's lead-in
// frames, checked against the disc the drive holds.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "driver/request/address.h"

namespace audiotest {
namespace {

class TocScan : public OnEachBuild<DriverOnMachine> {
 protected:
  // Every track the driver reports matches the disc's own layout.
  void expectTocOf(const sim::Disc& disc) {
    const auto& tracks = disc.tracks();
    DiskInfoAnswer d = diskInfo();
    ASSERT_EQ(d.status, 0x0100) << hex0x(d.status);
    EXPECT_EQ(d.first, tracks.front().number);
    EXPECT_EQ(d.last, tracks.back().number);
    EXPECT_EQ(redBookText(d.leadOut), redBookText(redBookOfFrame(disc.leadOutFrame())));
    for (const sim::Track& t : tracks) {
      TrackInfoAnswer a = trackInfo(t.number);
      ASSERT_EQ(a.status, 0x0100) << "track " << int(t.number) << " " << hex0x(a.status);
      EXPECT_EQ(redBookText(a.start), redBookText(redBookOfFrame(t.index1Frame))) << "track " << int(t.number);
      EXPECT_EQ(a.control, t.controlAdr) << "track " << int(t.number);
    }
  }
};

TEST_P(TocScan, TwelveTrackDiscIsReadWholeAndTheDriveStopped) {
  auto disc = sim::GeneratedDisc::audioDisc(12, 20 * 75);
  boot(disc);
  resetCommandCount();
  ASSERT_EQ(diskInfo().status, 0x0100);
  std::printf("[ info ] the first disk query on a 12-track disc (its scan) took %llu drive commands\n",
              static_cast<unsigned long long>(driveCommands()));
  expectTocOf(*disc);
  EXPECT_EQ(state().tocState, 0x00);
  EXPECT_EQ(drive().headMode(), sim::HeadMode::idle) << "the scan ends with a stop";
}

TEST_P(TocScan, TwelveTrackDiscIsCheckedForCompletionFromItsSixteenthRecord) {
  // The lead-in runs track 1..12, A0h, A1h, A2h. A2h makes the target 15
  // records; the table is complete from then on, but the check only runs at
  // the 16th record, track 1 come round again, which is the last frame read.
  boot(sim::GeneratedDisc::audioDisc(12, 20 * 75));
  ASSERT_EQ(diskInfo().status, 0x0100);
  EXPECT_EQ(state().qBuffer[2], 0x01) << hexBytes({state().qBuffer, state().qBuffer + 10});
  EXPECT_EQ(state().qBuffer[1], 0x00) << "still in the lead-in";
}

TEST_P(TocScan, LaterQueriesAreAnsweredFromTheTableWithStatusQueriesOnly) {
  boot(sim::GeneratedDisc::audioDisc(12, 20 * 75));
  ASSERT_EQ(diskInfo().status, 0x0100);
  resetCommandCount();
  ASSERT_EQ(diskInfo().status, 0x0100);
  ASSERT_EQ(trackInfo(7).status, 0x0100);
  // Disk info: the state check's and getDiskInfo's status; track info: one.
  EXPECT_EQ(driveCommands(), 3u);
}

TEST_P(TocScan, NinetyNineTracksFillTheLastEntry) {
  auto disc = sim::GeneratedDisc::audioDisc(99, 4 * 75);
  boot(disc);
  resetCommandCount();
  ASSERT_EQ(diskInfo().status, 0x0100);
  std::printf("[ info ] the first disk query on a 99-track disc (its scan) took %llu drive commands\n",
              static_cast<unsigned long long>(driveCommands()));
  expectTocOf(*disc);
  EXPECT_EQ(state().tocTable[101][2], 0x99) << "track 99 is kept in entry 101";
}

TEST_P(TocScan, ScrambledLeadInStillCompletes) {
  auto disc = sim::GeneratedDisc::audioDisc(12, 20 * 75);
  boot(disc);
  drive().faults().scrambleLeadIn = true;
  resetCommandCount();
  ASSERT_EQ(diskInfo().status, 0x0100);
  std::printf("[ info ] the scan of a 12-track disc with a scrambled lead-in took %llu drive commands\n",
              static_cast<unsigned long long>(driveCommands()));
  expectTocOf(*disc);
}

TEST_P(TocScan, ScrambledLeadInOfNinetyNineTracksCompletes) {
  auto disc = sim::GeneratedDisc::audioDisc(99, 4 * 75);
  boot(disc);
  drive().faults().scrambleLeadIn = true;
  resetCommandCount();
  ASSERT_EQ(diskInfo().status, 0x0100);
  std::printf("[ info ] the scan of a 99-track disc with a scrambled lead-in took %llu drive commands\n",
              static_cast<unsigned long long>(driveCommands()));
  expectTocOf(*disc);
}

TEST_P(TocScan, MixedDiscReportsDataAndAudioTracks) {
  auto disc = sim::GeneratedDisc::mixedDisc(3000, 4, 10 * 75);
  boot(disc);
  expectTocOf(*disc);
  EXPECT_EQ(trackInfo(1).control & 0x40, 0x40) << "track 1 is data";
  EXPECT_EQ(trackInfo(2).control & 0x40, 0x00) << "track 2 is audio";
}

TEST_P(TocScan, TrackOutsideTheDiscIsRefusedAfterTheTableIsBuilt) {
  boot(sim::GeneratedDisc::audioDisc(4, 20 * 75));
  for (uint8_t t : {0, 5, 99, 100, 0xFF}) {
    TrackInfoAnswer a = trackInfo(t);
    EXPECT_EQ(a.status, 0x810C) << "track " << int(t);
  }
  EXPECT_EQ(state().tocState, 0x00) << "the table was built by the first query";
}

TEST_P(TocScan, VolumeSizeIsTheLastSectorBeforeTheLeadOut) {
  // One data track whose lead-out starts at 60:00:00.
  boot(sim::GeneratedDisc::dataDisc(60 * 4500 - 150));
  hostplatform::IoctlAnswer a = volumeSize();
  ASSERT_EQ(a.status, 0x0100) << hex0x(a.status);
  EXPECT_EQ(le32(a.block, 1), 269849u);
}

TEST_P(TocScan, CdiDiscCompletesOnItsTypeAndLeavesTheDriveRunning) {
  sim::DiscLayout layout;
  layout.discType = 0x10;
  for (int i = 0; i < 3; ++i) {
    sim::TrackLayout t;
    t.audio = i > 0;
    t.lengthFrames = 20 * 75;
    layout.tracks.push_back(t);
  }
  boot(std::make_shared<sim::GeneratedDisc>(layout));
  DiskInfoAnswer d = diskInfo();
  ASSERT_EQ(d.status, 0x0100) << hex0x(d.status);
  EXPECT_EQ(d.last, 3);
  EXPECT_EQ(drive().headMode(), sim::HeadMode::leadIn) << "no stop after a CD-I table";
}

TEST_P(TocScan, EmptyDriveIsNotReady) {
  boot(nullptr);
  EXPECT_EQ(diskInfo().status, 0x8102);
  EXPECT_EQ(trackInfo(1).status, 0x810C);
  hostplatform::IoctlAnswer v = volumeSize();
  EXPECT_EQ(v.status, 0x8102);
  EXPECT_EQ(le32(v.block, 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Builds, TocScan, bothBuilds(), namedByBuild);

}  // namespace
}  // namespace audiotest
