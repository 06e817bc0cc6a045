// How a table-of-contents scan ends when the lead-in does not give it what
// it needs: the no-progress budget, the three attempts, records that are
// never stored, the refusal that follows a failed scan until the disc
// changes, and a drive that fails a command of the scan or of the
// catalogue read.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace audiotest {
namespace {

// A disc whose lead-in says what the test needs, track numbers included:
// the drive writes each track's number as BCD into its lead-in record, so a
// number of 0 gives POINT 00h and 105 gives A5h, as a badly mastered disc
// would.
class OddDisc final : public sim::Disc {
 public:
  explicit OddDisc(std::vector<uint8_t> numbers) {
    uint32_t frame = 150;
    for (uint8_t n : numbers) {
      sim::Track t;
      t.number = n;
      t.controlAdr = 0x01;
      t.index0Frame = t.index1Frame = frame;
      tracks_.push_back(t);
      frame += 30 * 75;
    }
    lead_out_ = frame;
  }
  const std::vector<sim::Track>& tracks() const override { return tracks_; }
  uint32_t leadOutFrame() const override { return lead_out_; }
  sim::SectorKind readSector(uint32_t, uint8_t* raw) const override {
    std::fill(raw, raw + sim::kRawSectorBytes, 0);
    return sim::SectorKind::audio;
  }

 private:
  std::vector<sim::Track> tracks_;
  uint32_t lead_out_ = 150;
};

// A disc with no session on it (a blank CD-R): its subcode carries no
// position or table-of-contents frames at all.
std::shared_ptr<sim::Disc> blankDisc() { return std::make_shared<OddDisc>(std::vector<uint8_t>{}); }

class TocBudget : public OnEachBuild<DriverOnMachine> {};

TEST_P(TocBudget, LeadInWithoutRecordsFailsAfterThreeAttemptsOf900Reads) {
  boot(blankDisc());
  resetCommandCount();
  DiskInfoAnswer d = diskInfo();
  EXPECT_EQ(d.status, 0x8102);
  // Two status polls, then per attempt the start-TOC-read and 900 Q reads;
  // no stop after a failed scan.
  EXPECT_EQ(driveCommands(), 2u + 3u * (1u + 900u));
  EXPECT_EQ(state().tocState, 0xFF);
  EXPECT_EQ(state().tocUnread, 0);
}

TEST_P(TocBudget, AfterAFailedScanDiskQueriesAreRefusedUntilTheDiscChanges) {
  boot(blankDisc());
  ASSERT_EQ(diskInfo().status, 0x8102);

  resetCommandCount();
  EXPECT_EQ(diskInfo().status, 0x810C);
  hostplatform::IoctlAnswer v = volumeSize();
  EXPECT_EQ(v.status, 0x810C);
  EXPECT_EQ(le32(v.block, 1), 0u);
  EXPECT_EQ(driveCommands(), 2u) << "only the state check's status polls, no scan";

  auto disc = sim::GeneratedDisc::audioDisc(5, 20 * 75);
  ASSERT_TRUE(machine().swapDisc(disc));
  waitSeconds(2);  // the tray closes
  DiskInfoAnswer d = diskInfo();
  EXPECT_EQ(d.status, 0x0100) << hex0x(d.status);
  EXPECT_EQ(d.last, 5);
}

TEST_P(TocBudget, TrackQueryRescansAfterAFailedScan) {
  boot(blankDisc());
  ASSERT_EQ(diskInfo().status, 0x8102);
  resetCommandCount();
  EXPECT_EQ(trackInfo(1).status, 0x8102);
  EXPECT_GT(driveCommands(), 2700u) << "a whole new scan";
}

TEST_P(TocBudget, FailedStatusQueryInvalidatesTheTableWithoutAMediaChange) {
  boot(sim::GeneratedDisc::audioDisc(3, 20 * 75));
  ASSERT_EQ(diskInfo().status, 0x0100);
  drive().faults().refuseCommand = 0x20;
  EXPECT_EQ(diskInfo().status, 0x810C) << "the state check's own poll fails and invalidates";
  drive().faults().refuseCommand.reset();
  EXPECT_EQ(diskInfo().status, 0x810C) << "invalid, and no media change seen";
  EXPECT_EQ(trackInfo(2).status, 0x0100) << "a track query rebuilds the table";
  EXPECT_EQ(diskInfo().status, 0x0100);
}

TEST_P(TocBudget, RecordsWithPointZeroOrNotBcdAreNeverKept) {
  // Lead-in order: 1, A5h, 2, 00h, 3, A0h, A1h, A2h. The 00h record lands on
  // the lead-out entry and blanks it, so the scan must see A2h after it.
  boot(std::make_shared<OddDisc>(std::vector<uint8_t>{1, 105, 2, 0, 3}));
  DiskInfoAnswer d = diskInfo();
  ASSERT_EQ(d.status, 0x0100) << hex0x(d.status);
  EXPECT_EQ(d.first, 1);
  EXPECT_EQ(d.last, 3);
  EXPECT_EQ(redBookText(d.leadOut), "02:32:00");
  EXPECT_EQ(state().tocTable[2][2], 0xA2) << "the lead-out entry holds its own record again";
  for (int e = 0; e < driver::kTocEntries; ++e) {
    EXPECT_NE(state().tocTable[e][2], 0xA5) << "entry " << e;
  }
}

// Host build only: its 211,000 Q-frame reads take VEL001.SYS some 1.5 s, past a test's second.
class TocBudgetOnHost : public DriverOnMachine {};

TEST_F(TocBudgetOnHost, PromisedTrackThatNeverComesEndsTheScan) {
  // Tracks 1-4 promised, track 3 missing: every new POINT refills the
  // no-progress budget, so only the count of stored records ends an attempt.
  boot(std::make_shared<OddDisc>(std::vector<uint8_t>{1, 2, 4}));
  resetCommandCount();
  EXPECT_EQ(diskInfo().status, 0x8102);
  EXPECT_FALSE(sent(0x80)) << "no stop after a failed scan";
  EXPECT_EQ(state().tocState, 0xFF);
}

// Neither table below names a range of tracks: the attempts fail at their
// first completion check, and nothing outside the table is read.
TEST_P(TocBudget, LastTrackBeforeFirstNeverCompletesAndNeverReadsOutsideTheTable) {
  // The A0h record says 3, the A1h record 1: no range of tracks to wait for.
  boot(std::make_shared<OddDisc>(std::vector<uint8_t>{3, 2, 1}));
  EXPECT_EQ(diskInfo().status, 0x8102);
  EXPECT_EQ(trackInfo(2).status, 0x8102);
}

TEST_P(TocBudget, TrackNumbersAboveNinetyNineAreNoTrackRange) {
  // Tracks 100 and 101 come out as POINT A0h and A1h with PMIN 00, and the
  // real A0h and A1h records carry PMIN A0h and A1h: never a track range.
  boot(std::make_shared<OddDisc>(std::vector<uint8_t>{100, 101}));
  EXPECT_EQ(diskInfo().status, 0x8102);
}

// The scan and the catalogue read against a drive that fails one of their
// commands.
class TocDriveFailure : public OnEachBuild<DriverOnMachine> {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(3, 60 * 75)); }
};

TEST_P(TocDriveFailure, CatalogueTriesTheTableReadThreeTimes) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  int starts = 0;
  drive().faults().failCommand = 0x70;
  onCommand([this, &starts](uint8_t c) {
    if (c == 0x70 && ++starts == 2) drive().faults().failCommand.reset();
  });
  EXPECT_EQ(hex0x(upc().status), "0x0100");
  EXPECT_EQ(starts, 3);

  onCommand(nullptr);
  drive().faults().failCommand = 0x70;
  resetCommandCount();
  hostplatform::IoctlAnswer a = upc();
  EXPECT_EQ(hex0x(a.status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 70 70 70");
  EXPECT_EQ(hexBytes(a.block), "0E 00 00 00 00 00 00 00 00 00 00");
}

TEST_P(TocDriveFailure, CatalogueWithAFailedFrameReadIsNotReady) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(upc().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 70 B0") << "no stop";
}

TEST_P(TocDriveFailure, ScanEndsAtOnceOnAFailedFrameRead) {
  drive().faults().failCommand = 0xB0;
  resetCommandCount();
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 70 B0") << "no second attempt";
  EXPECT_EQ(state().tocState, 0xFF);
}

TEST_P(TocDriveFailure, ScanWhoseTableReadNeverStartsFailsAfterThreeAttempts) {
  drive().faults().failCommand = 0x70;
  resetCommandCount();
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(hexBytes(commandBytes()), "20 20 70 70 70");
}

TEST_P(TocDriveFailure, CompleteScanWhoseStopFailsLeavesTheTableInvalid) {
  drive().faults().failCommand = 0x80;
  EXPECT_EQ(hex0x(diskInfo().status), "0x8102");
  EXPECT_EQ(state().tocState, 0xFF);
  drive().faults().failCommand.reset();
  EXPECT_EQ(hex0x(diskInfo().status), "0x810C") << "no scan until the disc changes";
  EXPECT_EQ(hex0x(trackInfo(2).status), "0x0100") << "a track query scans again";
  EXPECT_EQ(hex0x(diskInfo().status), "0x0100");
}

INSTANTIATE_TEST_SUITE_P(Builds, TocBudget, bothBuilds(), namedByBuild);
INSTANTIATE_TEST_SUITE_P(Builds, TocDriveFailure, bothBuilds(), namedByBuild);

}  // namespace
}  // namespace audiotest
