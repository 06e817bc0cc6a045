// IOCTL INPUT functions through the driver's entries, against the drive
// model: what each writes into its control block and the status it ends
// with, the door open or a status query failing included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "audio_fixture.h"

namespace audiotest {
namespace {

class IoctlInput : public OnEachBuild<DriverOnMachine> {
 protected:
  void SetUp() override { boot(sim::GeneratedDisc::audioDisc(3, 60 * 75)); }
  uint32_t deviceStatusWord() {
    hostplatform::IoctlAnswer a = deviceStatus();
    EXPECT_EQ(a.status, 0x0100) << hex0x(a.status);
    return le32(a.block, 1);
  }
};

TEST_P(IoctlInput, DeviceStatusWithTheDoorClosedAndLocked) {
  ASSERT_EQ(out(1, {1}).status, 0x0100);
  EXPECT_EQ(deviceStatusWord(), 0x00000794u);
}

TEST_P(IoctlInput, DeviceStatusWithTheDoorClosedAndUnlocked) { EXPECT_EQ(deviceStatusWord(), 0x00000796u); }

TEST_P(IoctlInput, DeviceStatusWithTheDoorOpenAndUnlocked) {
  ASSERT_EQ(out(0).status, 0x0100);
  waitSeconds(2);
  state().mediaChangedReport = 0;
  EXPECT_EQ(deviceStatusWord(), 0x00000F97u);
  EXPECT_EQ(state().mediaChangedReport, 1) << "an open door counts as a change for Media Changed";
}

TEST_P(IoctlInput, DeviceStatusWithNoDiscPendingTakesTheDoorBitsFromTheLockQueryOnly) {
  boot(nullptr);
  ASSERT_EQ(mediaChanged().block[1], 0xFF);
  ASSERT_EQ(client().playAudio(0, 75), 0x8102) << "fails with code 14h left pending";
  ASSERT_EQ(state().mediaChangedReport, 0);
  EXPECT_EQ(deviceStatusWord(), 0x00000F96u) << "no disc and unlocked; no door-open bit";
  EXPECT_EQ(state().mediaChangedReport, 0);
}

TEST_P(IoctlInput, DeviceStatusWithADeadDriveIsNotReadyAndWritesNothing) {
  drive().faults().deadDrive = true;
  hostplatform::IoctlAnswer a = in(6, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(a.status, 0x8102);
  EXPECT_EQ(hexBytes(a.block), "06 AA AA AA AA");
}

TEST_P(IoctlInput, MediaChangedIsReportedOncePerChange) {
  EXPECT_EQ(mediaChanged().block[1], 0xFF) << "right after load";
  EXPECT_EQ(mediaChanged().block[1], 1);
  ASSERT_TRUE(machine().swapDisc(sim::GeneratedDisc::audioDisc(5, 60 * 75)));
  waitSeconds(2);
  EXPECT_EQ(mediaChanged().block[1], 0xFF) << "after a new disc";
  EXPECT_EQ(mediaChanged().block[1], 1);
  drive().faults().deadDrive = true;
  hostplatform::IoctlAnswer a = mediaChanged();
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(a.block[1], 0) << "don't know";
}

TEST_P(IoctlInput, SectorSizeByReadMode) {
  const struct {
    uint8_t mode;
    const char* size;
  } cases[] = {{0, "00 08"}, {1, "30 09"}, {7, "00 00"}};
  for (const auto& c : cases) {
    hostplatform::IoctlAnswer a = in(7, 4, {c.mode, 0xEE, 0xEE});
    EXPECT_EQ(a.status, 0x0100) << "mode " << int(c.mode);
    EXPECT_EQ(hexBytes({a.block.begin() + 2, a.block.end()}), c.size) << "mode " << int(c.mode);
  }
}

TEST_P(IoctlInput, UnservedCodesAreUnknown) {
  for (uint8_t code : {2, 3, 13, 16, 255}) {
    hostplatform::IoctlAnswer a = in(code, 11);
    EXPECT_EQ(a.status, 0x8103) << "code " << int(code);
    EXPECT_EQ(hexBytes(a.block), hexBytes(std::vector<uint8_t>{code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "code " << int(code);
  }
}

TEST_P(IoctlInput, QChannelInfoConvertsPositionTimesToBinary) {
  // Track 3 starts at 05:02:10; the head is put at 05:12:30, 00:10:20 into it.
  sim::DiscLayout layout;
  for (uint32_t length : {10000u, 12510u, 3000u}) {
    sim::TrackLayout t;
    t.audio = true;
    t.lengthFrames = length;
    layout.tracks.push_back(t);
  }
  boot(std::make_shared<sim::GeneratedDisc>(layout));
  ASSERT_EQ(drive().disc()->tracks()[2].index1Frame, 22660u);
  ASSERT_EQ(client().seek(23430 - 150), 0x0100);
  waitSeconds(1);
  hostplatform::IoctlAnswer a = qChannel();
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(hexBytes(a.block), "0C 01 03 01 00 0A 14 00 05 0C 1E");
}

// The frame's bytes reach the driver's Q buffer in groups (the DOS file
// stores a whole double word at once): a reply cut after any byte leaves
// exactly the bytes that came, and nothing else of the buffer changes.
TEST_P(IoctlInput, QFrameCutShortKeepsTheBytesThatCame) {
  const std::array<uint8_t, 10> frame = drive().currentQFrame();
  for (uint32_t cut = 0; cut <= 10; ++cut) {
    boot(sim::GeneratedDisc::audioDisc(3, 60 * 75));
    std::fill(std::begin(state().qBuffer), std::end(state().qBuffer), 0xEE);
    drive().faults().cutReplyOf = 0xB0;
    drive().faults().cutReplyAfterBytes = cut;
    EXPECT_EQ(qChannel().status, cut == 10 ? 0x0100 : 0x8102) << cut << " bytes";
    std::vector<uint8_t> expected(frame.begin(), frame.begin() + cut);
    expected.resize(10, 0xEE);
    EXPECT_EQ(hexBytes({std::begin(state().qBuffer), std::end(state().qBuffer)}), hexBytes(expected)) << cut << " bytes";
  }
}

TEST_P(IoctlInput, QChannelInfoPassesIsrcFramesOnUnconverted) {
  sim::DiscLayout layout;
  sim::TrackLayout t;
  t.audio = true;
  t.lengthFrames = 60 * 75;
  t.isrc = "USRC17607839";
  layout.tracks.push_back(t);
  boot(std::make_shared<sim::GeneratedDisc>(layout));
  ASSERT_EQ(client().seek(255 - 150), 0x0100);  // absolute 00:03:30, frame 30
  waitSeconds(1);
  bool sawIsrc = false;
  bool sawPosition = false;
  for (int i = 0; i < 40 && !(sawIsrc && sawPosition); ++i) {
    hostplatform::IoctlAnswer a = qChannel();
    ASSERT_EQ(a.status, 0x0100);
    if ((a.block[1] & 0x0F) == 3) {
      sawIsrc = true;
      EXPECT_EQ(a.block[10], 0x30) << "AFRAME as read: " << hexBytes(a.block);
    } else {
      sawPosition = true;
      EXPECT_EQ(a.block[1] & 0x0F, 1) << hexBytes(a.block);
      EXPECT_EQ(a.block[10], 30) << "AFRAME in binary: " << hexBytes(a.block);
    }
    waitSeconds(0.03);
  }
  EXPECT_TRUE(sawIsrc);
  EXPECT_TRUE(sawPosition);
}

TEST_P(IoctlInput, QChannelInfoSkipsCatalogueFrames) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  ASSERT_EQ(client().playAudio(0, 60 * 75), 0x0300);
  for (int i = 0; i < 30; ++i) {
    hostplatform::IoctlAnswer a = qChannel();
    ASSERT_EQ(a.status, 0x0300) << "while playing";
    EXPECT_EQ(a.block[1] & 0x0F, 1) << "frame " << i << ": " << hexBytes(a.block);
    waitSeconds(0.05);
  }
}

TEST_P(IoctlInput, UpcIsNotFoundAfter300FramesWithoutACatalogue) {
  resetCommandCount();
  hostplatform::IoctlAnswer a = upc();
  EXPECT_EQ(a.status, 0x8108);
  EXPECT_EQ(driveCommands(), 302u) << "status, start-TOC-read and 300 Q reads";
  EXPECT_FALSE(sent(0x80)) << "no stop after a failed search";
  EXPECT_EQ(hexBytes(a.block), "0E 00 00 00 00 00 00 00 00 00 00");
}

TEST_P(IoctlInput, UpcIsTheCatalogueFrameAsRead) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75, "4006381333931"));
  resetCommandCount();
  hostplatform::IoctlAnswer a = upc();
  ASSERT_EQ(a.status, 0x0100);
  EXPECT_EQ(a.block[1] & 0x0F, 2);
  EXPECT_EQ(hexBytes({a.block.begin() + 2, a.block.begin() + 10}), "40 06 38 13 33 93 10 00");
  EXPECT_EQ(commandBytes().back(), 0x80) << "the lead-in read is stopped";
}

TEST_P(IoctlInput, UpcOnAnEmptyDriveIsNotReady) {
  boot(nullptr);
  EXPECT_EQ(upc().status, 0x8102);
}

TEST_P(IoctlInput, LocationOfHeadInTheLeadInIsSectorZero) {
  ASSERT_EQ(upc().status, 0x8108);  // leaves the drive reading its lead-in
  hostplatform::IoctlAnswer hsg = headLocation(0);
  EXPECT_EQ(hsg.status, 0x0100);
  EXPECT_EQ(le32(hsg.block, 2), 0u);
  hostplatform::IoctlAnswer rb = headLocation(1);
  EXPECT_EQ(redBookText(le32(rb.block, 2)), "00:02:00");
  hostplatform::IoctlAnswer bad = in(1, 6, {2, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(bad.status, 0x8103);
  EXPECT_EQ(hexBytes(bad.block), "01 02 AA AA AA AA");
}

TEST_P(IoctlInput, LocationOfHeadWhilePlaying) {
  ASSERT_EQ(client().playAudio(0, 60 * 75), 0x0300);
  waitSeconds(4);
  hostplatform::IoctlAnswer a = headLocation(0);
  EXPECT_EQ(a.status, 0x0300);
  EXPECT_NEAR(static_cast<double>(le32(a.block, 2)), 300.0, 3.0);
}

TEST_P(IoctlInput, AudioChannelInfoReadsVolumesBackFromTheMuteMask) {
  EXPECT_EQ(hexBytes(in(4, 9).block), "04 00 FF 01 FF 02 00 03 00");
  ASSERT_EQ(out(3, {0, 0x80, 1, 0x00, 2, 0, 3, 0}).status, 0x0100);
  EXPECT_EQ(hexBytes(in(4, 9).block), "04 00 FF 01 00 02 00 03 00");
  ASSERT_EQ(out(3, {0, 0x40, 1, 0x40, 2, 0, 3, 0}).status, 0x0100);
  EXPECT_EQ(hexBytes(in(4, 9).block), "04 00 FF 01 FF 02 00 03 00") << "a volume of 40h reads back as FFh";
}

TEST_P(IoctlInput, ReadDriveBytesGivesTheIdentification) {
  drive().setIdentification({'V', 'E', 'L', 'M', 'O', 'R', 'A', ' '});
  hostplatform::IoctlAnswer a = in(5, 130);
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(hexBytes({a.block.begin(), a.block.begin() + 10}), "05 08 56 45 4C 4D 4F 52 41 20");
}

TEST_P(IoctlInput, ReadDriveBytesNeverWritesPastTheControlBlock) {
  drive().setIdentification(std::vector<uint8_t>(200, 0x41));
  std::vector<uint8_t> fill(139, 0xEE);
  hostplatform::IoctlAnswer a = in(5, 140, fill);
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(a.block[1], 127) << "the length byte tells what was stored";
  for (size_t i = 2; i < 129; ++i) ASSERT_EQ(a.block[i], 0x41) << "byte " << i;
  for (size_t i = 129; i < 140; ++i) EXPECT_EQ(a.block[i], 0xEE) << "byte " << i << " is past the reply";
  EXPECT_EQ(deviceStatus().status, 0x0100) << "the drive was left with nothing half sent";
}

TEST_P(IoctlInput, ReadDriveBytesFailureGivesLengthZero) {
  drive().faults().failCommand = 0x40;
  hostplatform::IoctlAnswer a = in(5, 130, {0x33});
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(a.block[1], 0);
}

TEST_P(IoctlInput, AudioStatusWhilePausedGivesThePausedRange) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  hostplatform::IoctlAnswer playing = audioStatus();
  EXPECT_EQ(playing.status, 0x0300);
  EXPECT_EQ(hexBytes({playing.block.begin() + 1, playing.block.begin() + 3}), "00 00");
  waitSeconds(2);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  hostplatform::IoctlAnswer paused = audioStatus();
  EXPECT_EQ(paused.status, 0x0100);
  EXPECT_EQ(hexBytes({paused.block.begin() + 1, paused.block.begin() + 3}), "01 00");
  EXPECT_EQ(redBookText(le32(paused.block, 3)), redBookText(redBookOfFrame(state().audioStart + 150)));
  EXPECT_EQ(redBookText(le32(paused.block, 7)), "00:12:00");
}

TEST_P(IoctlInput, AudioStatusAfterTheSecondStopReportsNoPause) {
  ASSERT_EQ(client().playAudio(0, 750), 0x0300);
  waitSeconds(1);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  ASSERT_EQ(client().stopAudio(), 0x0100);
  ASSERT_EQ(drive().headMode(), sim::HeadMode::paused) << "the drive still holds its position";
  hostplatform::IoctlAnswer a = audioStatus();
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(hexBytes(a.block), "0F 00 00 00 00 00 00 00 00 00 00") << "nothing a RESUME could continue";
  EXPECT_EQ(client().resumeAudio(), 0x810C);
}

TEST_P(IoctlInput, AudioStatusWithNothingPlayedIsTenZeroBytes) {
  hostplatform::IoctlAnswer a = in(15, 11, std::vector<uint8_t>(10, 0xAA));
  EXPECT_EQ(a.status, 0x0100);
  EXPECT_EQ(hexBytes(a.block), "0F 00 00 00 00 00 00 00 00 00 00");
}

TEST_P(IoctlInput, DiskQueriesWithTheDoorOpen) {
  ASSERT_EQ(out(0).status, 0x0100);
  waitSeconds(2);
  hostplatform::IoctlAnswer disk = in(10, 7, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(disk.status), "0x8102");
  EXPECT_EQ(hexBytes(disk.block), "0A AA AA AA AA AA AA");
  hostplatform::IoctlAnswer volume = in(8, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(volume.status), "0x8102");
  EXPECT_EQ(hexBytes(volume.block), "08 00 00 00 00");
  hostplatform::IoctlAnswer track = in(11, 7, {1, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(track.status), "0x810C");
  EXPECT_EQ(hexBytes(track.block), "0B 01 AA AA AA AA AA");
  hostplatform::IoctlAnswer q = in(12, 11, std::vector<uint8_t>(10, 0xAA));
  EXPECT_EQ(hex0x(q.status), "0x8102");
  EXPECT_EQ(q.block[1], 0xAA);
  hostplatform::IoctlAnswer head = in(1, 6, {0, 0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(head.status), "0x8102");
  EXPECT_EQ(hexBytes(head.block), "01 00 AA AA AA AA");
}

TEST_P(IoctlInput, DeviceStatusWithAnotherErrorPendingReadsTheStatusByte) {
  drive().faults().failCommand = 0x91;
  drive().faults().failCode = 0x10;
  ASSERT_EQ(out(5).status, 0x8102);
  drive().faults().failCommand.reset();
  ASSERT_EQ(state().tocState, 0xFF);
  hostplatform::IoctlAnswer a = deviceStatus();
  EXPECT_EQ(hex0x(a.status), "0x0100");
  EXPECT_EQ(le32(a.block, 1), 0x00000796u) << "disc present, door closed, unlocked";
}

TEST_P(IoctlInput, DeviceStatusWhoseErrorOrLockQueryFailsWritesNothing) {
  drive().faults().failCommand = 0x91;
  ASSERT_EQ(out(5).status, 0x8102);
  drive().faults().failCommand.reset();
  drive().faults().refuseCommand = 0x21;
  hostplatform::IoctlAnswer e = in(6, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(e.status), "0x8102");
  EXPECT_EQ(hexBytes(e.block), "06 AA AA AA AA");
  drive().faults().refuseCommand = 0x32;
  hostplatform::IoctlAnswer l = in(6, 5, {0xAA, 0xAA, 0xAA, 0xAA});
  EXPECT_EQ(hex0x(l.status), "0x8102");
  EXPECT_EQ(hexBytes(l.block), "06 AA AA AA AA");
  hostplatform::IoctlAnswer m = mediaChanged();
  EXPECT_EQ(hex0x(m.status), "0x0100");
  EXPECT_EQ(m.block[1], 0) << "don't know";
}

INSTANTIATE_TEST_SUITE_P(Builds, IoctlInput, bothBuilds(), namedByBuild);

}  // namespace
}  // namespace audiotest
