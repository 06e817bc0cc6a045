// How each service turns what the drive did into its failure code and
// result byte: every service group against every way an exchange can go
// wrong, one row each.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace controltest {
namespace {

using namespace driver;

enum class Fault {
  refused,          // the command byte is answered 05h
  parametersRefused,  // the parameters are answered 06h
  silentDrive,      // nothing comes back after the command byte
  noCompletion,     // acknowledged, then nothing
  failingCode,      // the completion code is 13h
  replyCutAtStart,  // the reply after the completion never comes
  replyCutInside,   // the reply stops after three bytes
  secondCode,       // D0h: the second completion code is 13h
};

const char* nameOf(Fault f) {
  switch (f) {
    case Fault::refused: return "refused";
    case Fault::parametersRefused: return "parameters refused";
    case Fault::silentDrive: return "silent drive";
    case Fault::noCompletion: return "no completion";
    case Fault::failingCode: return "completion 13h";
    case Fault::replyCutAtStart: return "no reply";
    case Fault::replyCutInside: return "reply cut";
    case Fault::secondCode: return "second completion 13h";
  }
  return "?";
}

constexpr platform::FarPtr kBuffer = {0x0000, 0x6000};
constexpr uint8_t kFailCode = 0x13;

struct Row {
  uint8_t service;
  uint8_t subFunction;
  uint8_t command;
  Fault fault;
  uint8_t error;  // the result byte is the drive's code when it sent one, else 0
};

// Sixteen sector reads would take a while; one sector and a valid address
// serve every row.
ServiceArgs argsFor(const Row& r) {
  ServiceArgs a = {};
  a.subFunction = r.subFunction;
  a.buffer = kBuffer;
  if (r.service == svcPlayTracks) {
    a.minute = 1;
    a.second = 1;
  } else {
    a.minute = 0;
    a.second = 2;
    a.frame = 16;
    a.sectorCount = 1;
  }
  return a;
}

class ControlOutcomeTest : public ControlTest {
 protected:
  void inject(const Row& r) {
    sim::DriveFaults& f = faults();
    switch (r.fault) {
      case Fault::refused: f.refuseCommand = r.command; break;
      case Fault::parametersRefused: f.refuseParametersOf = r.command; break;
      case Fault::silentDrive: f.deadDrive = true; break;
      case Fault::noCompletion: f.silentAfterAckOf = r.command; break;
      case Fault::failingCode:
        f.failCommand = r.command;
        f.failCode = kFailCode;
        break;
      case Fault::replyCutAtStart:
        f.cutReplyOf = r.command;
        f.cutReplyAfterBytes = 0;
        break;
      case Fault::replyCutInside:
        f.cutReplyOf = r.command;
        f.cutReplyAfterBytes = 3;
        break;
      case Fault::secondCode: f.controlStringSecondCode = kFailCode; break;
    }
  }
};

TEST_F(ControlOutcomeTest, EachServiceGroupMapsEachFailure) {
  using F = Fault;
  const Row rows[] = {
      // simple commands
      {svcStartTocRead, 0, 0x70, F::refused, errNoResponse},
      {svcStartTocRead, 0, 0x70, F::silentDrive, errNoResponse},
      {svcStartTocRead, 0, 0x70, F::noCompletion, errNoResponse},
      {svcStartTocRead, 0, 0x70, F::failingCode, errDriveError},
      {svcStop, 0, 0x80, F::refused, errNoResponse},
      {svcStop, 0, 0x80, F::failingCode, errDriveError},
      {svcSendCommand82, 0, 0x82, F::noCompletion, errNoResponse},
      {svcSendCommand82, 0, 0x82, F::failingCode, errDriveError},
      {svcOpenTray, 0, 0x90, F::silentDrive, errNoResponse},
      {svcOpenTray, 0, 0x90, F::failingCode, errDriveError},
      {svcCloseTray, 0, 0x91, F::refused, errNoResponse},
      {svcCloseTray, 0, 0x91, F::noCompletion, errNoResponse},
      {svcCloseTray, 0, 0x91, F::failingCode, errDriveError},
      {svcSendCommand50, 0, 0x50, F::refused, errNoResponse},
      {svcSendCommand50, 0, 0x50, F::failingCode, errDriveError},
      // one-byte replies
      {svcGetStatus, 0, 0x20, F::refused, errNoResponse},
      {svcGetStatus, 0, 0x20, F::silentDrive, errNoResponse},
      {svcGetStatus, 0, 0x20, F::noCompletion, errNoResponse},
      {svcDoorLock, 0, 0x32, F::refused, errNoResponse},
      {svcDoorLock, 1, 0x31, F::noCompletion, errNoResponse},
      {svcGetErrorCode, 0, 0x21, F::noCompletion, errNoResponse},
      {svcGetDeviceStatus, 0, 0x22, F::refused, errNoResponse},
      {svcSetSpeed, 0, 0x28, F::noCompletion, errNoResponse},
      {svcSetSpeed, 1, 0x29, F::refused, errNoResponse},
      // positioning
      {svcSeek, 0, 0x71, F::refused, errRejected},
      {svcSeek, 0, 0x71, F::parametersRefused, errRejected},
      {svcSeek, 0, 0x71, F::silentDrive, errNoResponse},
      {svcPrefetch, 0, 0x60, F::refused, errNoResponse},
      {svcPrefetch, 0, 0x60, F::parametersRefused, errNoResponse},
      {svcPrefetchRaw, 0, 0x60, F::silentDrive, errNoResponse},
      // play
      {svcPlayMsf, 0, 0xA0, F::refused, errNoResponse},
      {svcPlayMsf, 0, 0xA0, F::noCompletion, errNoResponse},
      {svcPlayMsf, 0, 0xA0, F::failingCode, errDriveError},
      {svcPlayMsfMode, 2, 0xA0, F::parametersRefused, errNoResponse},
      {svcPlayMsfMode, 2, 0xA0, F::noCompletion, errNoResponse},
      {svcPlayMsfMode, 2, 0xA0, F::failingCode, errDriveError},
      {svcPlayTracks, 0, 0xA2, F::silentDrive, errNoResponse},
      {svcPlayTracks, 0, 0xA2, F::noCompletion, errNoResponse},
      {svcPlayTracks, 0, 0xA2, F::failingCode, errDriveError},
      // audio channels: a missing completion is a drive error here
      {svcSetAudioChannels, 0, 0xC0, F::refused, errNoResponse},
      {svcSetAudioChannels, 0, 0xC0, F::silentDrive, errNoResponse},
      {svcSetAudioChannels, 0, 0xC0, F::noCompletion, errDriveError},
      {svcSetAudioChannels, 0, 0xC0, F::failingCode, errDriveError},
      // Q channel: everything but a completion code is a rejection
      {svcReadQChannel, 0, 0xB0, F::refused, errRejected},
      {svcReadQChannel, 0, 0xB0, F::silentDrive, errRejected},
      {svcReadQChannel, 0, 0xB0, F::noCompletion, errRejected},
      {svcReadQChannel, 0, 0xB0, F::failingCode, errDriveError},
      {svcReadQChannel, 0, 0xB0, F::replyCutAtStart, errRejected},
      {svcReadQChannel, 0, 0xB0, F::replyCutInside, errRejected},
      // drive identification
      {svcReadDriveBytes, 0, 0x40, F::refused, errNoResponse},
      {svcReadDriveBytes, 0, 0x40, F::noCompletion, errNoResponse},
      {svcReadDriveBytes, 0, 0x40, F::failingCode, errDriveError},
      {svcReadDriveBytes, 0, 0x40, F::replyCutAtStart, errNoResponse},
      {svcReadDriveBytes, 0, 0x40, F::replyCutInside, errNoResponse},
      // control string: the first exchange fails as unanswered, the second as a drive error
      {svcWriteControlString, 0, 0xD0, F::refused, errNoResponse},
      {svcWriteControlString, 0, 0xD0, F::silentDrive, errNoResponse},
      {svcWriteControlString, 0, 0xD0, F::noCompletion, errNoResponse},
      {svcWriteControlString, 0, 0xD0, F::failingCode, errNoResponse},
      {svcWriteControlString, 0, 0xD0, F::secondCode, errDriveError},
      // reads
      {svcReadCooked, 0, 0x61, F::refused, errNoResponse},
      {svcReadCooked, 0, 0x61, F::silentDrive, errNoResponse},
      {svcReadRaw, 0, 0x62, F::parametersRefused, errNoResponse},
  };
  for (const Row& r : rows) {
    start();
    detectAndSettle();
    // A valid play block and an empty control string in the buffer.
    putBytes(kBuffer, {0, 2, 0, 0, 4, 0});
    if (r.service == svcWriteControlString) putBytes(kBuffer, {0, 0});
    inject(r);

    Outcome got = callOutcome(r.service, argsFor(r));

    const bool codeSent = r.error == errDriveError && (r.fault == Fault::failingCode || r.fault == Fault::secondCode);
    const uint8_t code = codeSent ? kFailCode : 0;
    EXPECT_EQ(got, (Outcome{r.error, code})) << "service " << std::hex << int(r.service) << ", " << nameOf(r.fault)
                                             << "\n" << formatTrace(trace()).substr(0, 2000);
  }
}

}  // namespace
}  // namespace controltest
