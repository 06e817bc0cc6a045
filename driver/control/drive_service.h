// The drive control layer's single entry and its numbered services.
//
// Callers (the request layer and initialisation) pass a service number and
// the arguments that service reads; they get back success or one failure
// code, and a service-specific result byte. Nothing here is re-entrant: one
// DriveControlBlock serves every call.
#pragma once

#include <stdint.h>

#include "driver/platform/platform.h"

namespace driver {

enum ServiceNo : uint8_t {
  svcResetDrive = 0x00,
  svcSeek = 0x02,
  svcGetStatus = 0x05,
  svcReadCooked = 0x06,
  svcStartTocRead = 0x08,
  svcReadQChannel = 0x09,
  svcStop = 0x0A,
  svcPlayMsf = 0x0B,
  svcSendCommand82 = 0x0C,
  svcPlayMsfMode = 0x0D,
  svcPlayTracks = 0x0E,
  svcOpenTray = 0x0F,
  svcCloseTray = 0x10,
  svcDoorLock = 0x11,
  svcSetAudioChannels = 0x14,
  svcReadDriveBytes = 0x15,
  svcWriteControlString = 0x19,
  svcReadRaw = 0x1A,
  svcPrefetch = 0x1B,
  svcPrefetchRaw = 0x1C,
  svcGetErrorCode = 0x1D,
  svcGetDeviceStatus = 0x1E,
  svcSetSpeed = 0x1F,
  svcDetectInterface = 0x20,
  svcSendCommand50 = 0x21,
};

// svcDoorLock's result byte: bit 0 set while the door is locked.
constexpr uint8_t kDoorLockedBit = 0x01;

// Failure codes: distinct bits, 0 is success.
enum ServiceError : uint8_t {
  errNone = 0x00,
  errBadService = 0x01,
  errBadParameter = 0x02,
  errDriveError = 0x04,
  errRejected = 0x08,
  errNoResponse = 0x10,
  errDataError = 0x80,
};

struct ServiceArgs {
  uint8_t subFunction;
  uint8_t minute;  // first track for svcPlayTracks
  uint8_t second;  // last track for svcPlayTracks
  uint8_t frame;
  uint16_t sectorCount;
  platform::FarPtr buffer;
};

struct [[nodiscard]] ServiceResult {
  uint8_t error;       // ServiceError
  uint8_t resultByte;  // meaning depends on the service
  bool ok() const { return error == errNone; }
};

// svcReadDriveBytes stores at most this many identification bytes after the
// length byte (128 bytes in all, the room both callers give); a longer reply
// is read to its end and the rest dropped, and the length byte then says
// how many were stored.
constexpr uint8_t kDriveBytesMaxData = 127;

ServiceResult DriveService(uint8_t serviceNo, const ServiceArgs& args);

// Convenience for the common calls without arguments.
inline ServiceResult DriveService(uint8_t serviceNo) {
  ServiceArgs args = {};
  return DriveService(serviceNo, args);
}

}  // namespace driver
