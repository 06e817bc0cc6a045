// IOCTL OUTPUT functions by control-block code: eject, door lock, reset,
// audio channels, a device control string and close tray. Offsets count from
// the start of the control block; byte 0 (the code) is never rewritten.
#include <stddef.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/dispatch.h"
#include "driver/request/drive_status.h"
#include "driver/request/handlers.h"
#include "protocol/ioctl_blocks.h"

namespace driver {

namespace {

using platform::farAdd;
using platform::peek8;

constexpr uint8_t kDoorLock = 1;
constexpr uint8_t kDoorUnlock = 2;

ServiceResult doorLock(uint8_t subFunction) {
  ServiceArgs args = {};
  args.subFunction = subFunction;
  return DriveService(svcDoorLock, args);
}

// Code 0. No stop is sent: opening the tray ends any play.
void ejectDisk() {
  (void)isAudioPlaying();  // for its status query: a change is recorded now
  requestState().audioState = audioStopped;
  ServiceResult unlock = doorLock(kDoorUnlock);
  if (!unlock.ok()) return complete(kStatusNotReady);
  if (unlock.resultByte & kDoorLockedBit) return complete(kStatusInvalidDiskChange);
  if (!DriveService(svcOpenTray).ok()) return complete(kStatusNotReady);
  completeIoctlSuccess();
}

// Code 1.
void lockUnlockDoor(FarPtr block) {
  uint8_t lock = peek8(farAdd(block, offsetof(LockDoorBlock, lock)));
  if (lock > 1) return completeUnknown();
  if (!doorLock(lock == 1 ? kDoorLock : kDoorUnlock).ok()) return complete(kStatusNotReady);
  completeIoctlSuccess();
}

// Code 2. A running play is left alone.
void resetDrive() {
  if (isAudioPlaying()) return completeDoneBusy();
  if (!DriveService(svcResetDrive).ok()) return complete(kStatusBusyRefused);
  requestState().audioState = audioStopped;
  completeIoctlSuccess();
}

// Code 3. Only outputs 0 and 1 are wired to the drive's two channels; the
// input selections matter only to mute an output that duplicates the other.
void audioChannelControl(FarPtr block) {
  RequestState& r = requestState();
  const FarPtr channels = farAdd(block, offsetof(AudioChannelControlBlock, channels));
  uint8_t input0 = peek8(farAdd(channels, offsetof(AudioChannels, input0)));
  uint8_t input1 = peek8(farAdd(channels, offsetof(AudioChannels, input1)));
  r.audioChannelTable[1] = peek8(farAdd(channels, offsetof(AudioChannels, volume0)));
  r.audioChannelTable[3] = peek8(farAdd(channels, offsetof(AudioChannels, volume1)));
  if (input0 == input1) {
    if (input0 == 0) r.audioChannelTable[1] = 0;
    if (input0 == 1) r.audioChannelTable[3] = 0;
  }
  uint8_t mask = 3;
  if (r.audioChannelTable[1] != 0) mask &= static_cast<uint8_t>(~0x02);
  if (r.audioChannelTable[3] != 0) mask &= static_cast<uint8_t>(~0x01);
  r.muteMask = mask;
  if (!DriveService(svcSetAudioChannels).ok()) return complete(kStatusNotReady);
  completeIoctlSuccess();
}

// Code 4: the count and the bytes go to the drive as the caller wrote them.
void writeDeviceControlString(FarPtr block) {
  ServiceArgs args = {};
  args.buffer = farAdd(block, offsetof(WriteControlStringBlock, length));
  if (!DriveService(svcWriteControlString, args).ok()) return complete(kStatusNotReady);
  completeIoctlSuccess();
}

// Code 5.
void closeTray() {
  if (!DriveService(svcCloseTray).ok()) return complete(kStatusNotReady);
  completeIoctlSuccess();
}

}  // namespace

void ioctlOutput(uint8_t code, FarPtr block) {
  switch (static_cast<IoctlOutput>(code)) {
    case IoctlOutput::ejectDisk:
      return ejectDisk();
    case IoctlOutput::lockDoor:
      return lockUnlockDoor(block);
    case IoctlOutput::resetDrive:
      return resetDrive();
    case IoctlOutput::audioChannelControl:
      return audioChannelControl(block);
    case IoctlOutput::writeControlString:
      return writeDeviceControlString(block);
    case IoctlOutput::closeTray:
      return closeTray();
  }
  completeUnknown();
}

}  // namespace driver
