// What each service sends and what it makes of the drive's answer: BCD
// packing, the audio channel bytes, the paced control string, the drive's
// identification, and the commands chosen by sub-function.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace controltest {
namespace {

using namespace driver;

constexpr platform::FarPtr kBuffer = {0x0000, 0x6000};
constexpr uint32_t kBufferLinear = 0x60000;

sim::MachineConfig withAudioDisc() {
  sim::MachineConfig c;
  c.disc = sim::GeneratedDisc::audioDisc(15, 75 * 60);
  return c;
}
sim::MachineConfig withEmptyDrive() {
  sim::MachineConfig c;
  return c;
}

ServiceArgs withBuffer(uint8_t subFunction = 0) {
  ServiceArgs a = {};
  a.subFunction = subFunction;
  a.buffer = kBuffer;
  return a;
}

class ControlCommandTest : public ControlTest {
 protected:
  // Bytes of the exchange written to the data register.
  std::string sent() { return hexBytes(writesTo(0x300)); }
};

TEST_F(ControlCommandTest, AddressesAndTracksGoOutInPackedBcd) {
  struct Case {
    const char* name;
    uint8_t service;
    ServiceArgs args;
    std::vector<uint8_t> buffer;
    std::string sent;
    Outcome outcome;
  };
  ServiceArgs seek = {};
  seek.minute = 12;
  seek.second = 34;
  seek.frame = 56;
  ServiceArgs last = {};
  last.minute = 99;
  last.second = 59;
  last.frame = 74;
  ServiceArgs tracks = {};
  tracks.minute = 5;
  tracks.second = 12;
  const Case cases[] = {
      {"seek", svcSeek, seek, {}, "71 12 34 56", {errNone, 0}},
      {"prefetch", svcPrefetch, last, {}, "60 99 59 74", {errNone, 0}},
      {"prefetch raw", svcPrefetchRaw, seek, {}, "60 12 34 56", {errNone, 0}},
      {"play", svcPlayMsf, withBuffer(), {0, 2, 0, 10, 30, 74}, "A0 00 02 00 10 30 74", {errNone, 1}},
      {"play with mode", svcPlayMsfMode, withBuffer(3), {1, 2, 3, 4, 5, 6}, "A0 01 02 03 04 05 06", {errNone, 1}},
      {"tracks", svcPlayTracks, tracks, {}, "A2 05 12", {errNone, 1}},
  };
  for (const Case& c : cases) {
    start(withAudioDisc());
    detectAndSettle();
    if (!c.buffer.empty()) putBytes(kBuffer, c.buffer);

    Outcome got = callOutcome(c.service, c.args);

    EXPECT_EQ(got, c.outcome) << c.name;
    EXPECT_EQ(sent(), c.sent) << c.name;
    if (!c.buffer.empty()) {
      EXPECT_EQ(hexBytes(memoryBytes(kBuffer, 6)), hexBytes(c.buffer)) << c.name << ": caller's bytes";
    }
  }
}

TEST_F(ControlCommandTest, SubFunctionPicksTheCommand) {
  struct Case {
    uint8_t service;
    uint8_t subFunction;
    uint8_t command;
  };
  const Case cases[] = {
      {svcSetSpeed, 0, 0x28}, {svcSetSpeed, 1, 0x29}, {svcSetSpeed, 2, 0x29}, {svcSetSpeed, 0xFF, 0x29},
      {svcDoorLock, 0, 0x32}, {svcDoorLock, 1, 0x31}, {svcDoorLock, 2, 0x30},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();

    Outcome got = callOutcome(c.service, withBuffer(c.subFunction));

    EXPECT_EQ(got.error, errNone) << got;
    EXPECT_EQ(writesTo(0x300), std::vector<uint8_t>{c.command}) << formatTrace(trace());
    // The result byte is the drive's one reply byte, the last data read.
    EXPECT_EQ(sim::formatAccess(trace().back()), "in 300 " + hexBytes({got.resultByte}).substr(0, 2));
  }
}

TEST_F(ControlCommandTest, LockQueryAnswersTheDrivesLockBit) {
  start();
  detectAndSettle();

  ASSERT_EQ(callOutcome(svcDoorLock, withBuffer(1)).error, errNone);
  Outcome locked = callOutcome(svcDoorLock, withBuffer(0));
  ASSERT_EQ(callOutcome(svcDoorLock, withBuffer(2)).error, errNone);
  Outcome unlocked = callOutcome(svcDoorLock, withBuffer(0));

  EXPECT_EQ(locked.resultByte & 1, 1) << locked;
  EXPECT_EQ(unlocked.resultByte & 1, 0) << unlocked;
  EXPECT_FALSE(drive().locked());
}

TEST_F(ControlCommandTest, CloseTrayCountsNoDiscAsSuccess) {
  struct Case {
    const char* name;
    bool disc;
    uint8_t failCode;  // 0: none injected
    Outcome expected;
  };
  const Case cases[] = {
      {"disc in the tray", true, 0, {errNone, 0x01}},
      {"empty tray", false, 0, {errNone, 0x14}},
      {"other code", true, 0x15, {errDriveError, 0x15}},
  };
  for (const Case& c : cases) {
    start(c.disc ? withDataDisc() : withEmptyDrive());
    detectAndSettle();
    if (c.failCode != 0) {
      faults().failCommand = 0x91;
      faults().failCode = c.failCode;
    }

    EXPECT_EQ(callOutcome(svcCloseTray), c.expected) << c.name;
    EXPECT_EQ(sent(), "91") << c.name;
  }
}

TEST_F(ControlCommandTest, AudioChannelBytesComeFromTheRequestLayersTableInPlace) {
  struct Case {
    const char* name;
    std::vector<uint8_t> table;  // in0 vol0 in1 vol1 in2 vol2 in3 vol3
    std::string sent;
  };
  const Case cases[] = {
      {"as loaded", {}, "C0 10 32 7F 7F 00 00"},
      {"changed", {0x01, 0x80, 0x00, 0x41, 0x03, 0xFF, 0x02, 0xFE}, "C0 01 23 40 20 FF FE"},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();
    for (size_t i = 0; i < c.table.size(); ++i) requestState().audioChannelTable[i] = c.table[i];

    Outcome got = callOutcome(svcSetAudioChannels);

    EXPECT_EQ(got, (Outcome{errNone, 0x01})) << c.name;
    EXPECT_EQ(sent(), c.sent) << c.name;
    const auto& taken = drive().audioChannels();
    EXPECT_EQ("C0 " + hexBytes({taken.begin(), taken.end()}), c.sent) << c.name;
  }
}

TEST_F(ControlCommandTest, ControlStringPausesAfterTheSixthAndEveryEighthByteAfter) {
  start();
  detectAndSettle();
  std::vector<uint8_t> block = {20, 0};
  for (uint8_t i = 1; i <= 20; ++i) block.push_back(static_cast<uint8_t>(0xA0 + i));
  putBytes(kBuffer, block);

  Outcome got = callOutcome(svcWriteControlString, withBuffer());

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(hexBytes(drive().controlString()), hexBytes({block.begin() + 2, block.end()}));
  // The data writes: D0h, the count 14h 00h, then the twenty bytes.
  std::vector<uint64_t> ticks;
  for (const TimedAccess& t : timedTrace())
    if (t.access.kind == sim::IoAccess::Kind::write && t.access.port == 0x300) ticks.push_back(t.tick);
  ASSERT_EQ(ticks.size(), 23u) << formatTrace(trace());
  EXPECT_EQ(sent().substr(0, 9), "D0 14 00 ");
  for (int byte = 2; byte <= 20; ++byte) {
    const uint64_t gap = ticks[2 + byte] - ticks[2 + byte - 1];
    const bool pause = byte == 7 || byte == 15;  // after the 6th and the 14th
    EXPECT_EQ(gap, pause ? 5u : 0u) << "before byte " << byte;
  }
  // No pause after the last byte: the service returns at once.
  EXPECT_EQ(elapsedTicks(), ticks.back());
}

TEST_F(ControlCommandTest, ControlStringCountSelectsTheDataRegisterOnceInIndexedAccess) {
  start(cardAt(0x300, sim::AccessMode::indexedFirst));
  setBasePort(0x300);
  detectAndSettle();
  putBytes(kBuffer, {2, 0, 0x11, 0x22});

  Outcome got = callOutcome(svcWriteControlString, withBuffer());

  EXPECT_EQ(got.error, errNone) << got;
  const std::vector<std::string> t = protocolTrace();
  ASSERT_GE(t.size(), 7u);
  const std::vector<std::string> tail(t.end() - 7, t.end());
  const std::vector<std::string> expected = {"out 303 00", "out 300 02", "out 300 00",  // count, one selection
                                             "out 303 00", "out 300 11", "out 303 00", "out 300 22"};
  EXPECT_EQ(tail, expected) << formatTrace(trace());
}

TEST_F(ControlCommandTest, EmptyControlStringSendsOnlyTheCount) {
  start();
  detectAndSettle();
  putBytes(kBuffer, {0, 0, 0x55});

  Outcome got = callOutcome(svcWriteControlString, withBuffer());

  EXPECT_EQ(got.error, errNone) << got;
  EXPECT_EQ(sent(), "D0 00 00");
  // The drive took the count as the whole string and listens for commands.
  EXPECT_EQ(callOutcome(svcGetStatus).error, errNone);
}

TEST_F(ControlCommandTest, DriveIdentificationIsStoredAsLengthAndBytes) {
  struct Case {
    const char* name;
    uint32_t announced;
    uint32_t stored;
  };
  const Case cases[] = {
      {"five bytes", 5, 5},
      {"none", 0, 0},
      {"exactly the room", 127, 127},
      {"more than the room", 200, 127},
      {"the most a length byte holds", 255, 127},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();
    std::vector<uint8_t> id;
    for (uint32_t i = 0; i < c.announced; ++i) id.push_back(static_cast<uint8_t>('A' + i % 26));
    drive().setIdentification(id);
    fillMemory(kBufferLinear, 300, 0xEE);

    Outcome got = callOutcome(svcReadDriveBytes, withBuffer());

    EXPECT_EQ(got.error, errNone) << c.name << ": " << got;
    const std::vector<uint8_t> buffer = memoryBytes(kBuffer, 300);
    EXPECT_EQ(buffer[0], c.stored) << c.name;
    EXPECT_EQ(hexBytes({buffer.begin() + 1, buffer.begin() + 1 + c.stored}), hexBytes({id.begin(), id.begin() + c.stored}))
        << c.name;
    EXPECT_EQ(buffer[1 + c.stored], 0xEE) << c.name << ": one past the stored bytes";
    EXPECT_EQ(buffer[128], 0xEE) << c.name << ": one past the room";
    // Every byte the drive announced was taken: the next command finds a
    // quiet data register.
    clearTrace();
    EXPECT_EQ(callOutcome(svcGetStatus).error, errNone) << c.name;
    EXPECT_EQ(protocolTrace().size(), 7u) << c.name << "\n" << formatTrace(trace());
  }
}

TEST_F(ControlCommandTest, QChannelFrameLandsInTheCallersBuffer) {
  start(withAudioDisc());
  detectAndSettle();
  fillMemory(kBufferLinear, 12, 0xEE);

  Outcome got = callOutcome(svcReadQChannel, withBuffer());

  EXPECT_EQ(got.error, errNone) << got;
  const std::array<uint8_t, 10> frame = drive().currentQFrame();
  const std::vector<uint8_t> buffer = memoryBytes(kBuffer, 12);
  EXPECT_EQ(hexBytes({buffer.begin(), buffer.begin() + 10}), hexBytes({frame.begin(), frame.end()}));
  EXPECT_EQ(hexBytes({buffer.begin() + 10, buffer.end()}), "EE EE");
  EXPECT_EQ(sent(), "B0");
}

TEST_F(ControlCommandTest, SimpleCommandsSendTheirOneByte) {
  struct Case {
    uint8_t service;
    uint8_t command;
    Outcome expected;
  };
  const Case cases[] = {
      {svcStartTocRead, 0x70, {errNone, 0x01}},
      {svcStop, 0x80, {errNone, 0x01}},
      {svcSendCommand82, 0x82, {errDriveError, 0x10}},  // nothing paused to resume
      {svcOpenTray, 0x90, {errNone, 0x01}},
      {svcSendCommand50, 0x50, {errNone, 0x01}},
  };
  for (const Case& c : cases) {
    start();
    detectAndSettle();

    Outcome got = callOutcome(c.service);

    EXPECT_EQ(got, c.expected) << "service " << hexBytes({c.service});
    EXPECT_EQ(writesTo(0x300), std::vector<uint8_t>{c.command});
  }
}

}  // namespace
}  // namespace controltest
