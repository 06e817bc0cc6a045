// IOCTL INPUT functions by control-block code: what the extension program
// and the applications behind it ask about the device and the disc. Offsets
// count from the start of the control block; byte 0 (the code) is never
// rewritten. Successful functions end through the IOCTL success completion
// (done, and busy while the driver's play still runs).
#include <stddef.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/dispatch.h"
#include "driver/request/drive_status.h"
#include "driver/request/handlers.h"
#include "driver/request/toc.h"
#include "protocol/cd_format.h"
#include "protocol/ioctl_blocks.h"

namespace driver {

namespace {

using platform::farAdd;
using platform::poke8;
using platform::poke16;
using platform::poke32;

constexpr uint8_t kDoorLockQuery = 0;

constexpr uint16_t kQChannelReadBudget = 8000;
constexpr uint8_t kUpcTocReadCalls = 3;
constexpr uint16_t kUpcFrameReads = 300;

uint8_t qAdr(const uint8_t* frame) { return frame[0] & 0x0F; }

ServiceArgs bufferArgs(const void* insideImage) {
  ServiceArgs args = {};
  args.buffer = platform::farPointerTo(insideImage);
  return args;
}

// Code 1.
void locationOfHead(FarPtr block) {
  HeadPosition head = readHeadPosition();
  if (!head.ok) return complete(kStatusNotReady);
  const FarPtr addressing = farAdd(block, offsetof(LocationOfHeadBlock, addressing));
  const Addressing mode = static_cast<Addressing>(platform::peek8(addressing));
  const FarPtr location = farAdd(block, offsetof(LocationOfHeadBlock, location));
  if (mode == Addressing::hsg) {
    poke32(location, head.hsg);
  } else if (mode == Addressing::redBook) {
    poke32(location, hsgToRedBook(head.hsg));
  } else {
    return completeUnknown();
  }
  completeIoctlSuccess();
}

// Code 4. Outputs 0 and 1 read back as full or silent: the mute mask is
// what the next play uses, whatever volume was asked for.
void audioChannelInfo(FarPtr block) {
  RequestState& r = requestState();
  r.audioChannelTable[1] = (r.muteMask & 0x02) ? 0x00 : 0xFF;
  r.audioChannelTable[3] = (r.muteMask & 0x01) ? 0x00 : 0xFF;
  const FarPtr channels = farAdd(block, offsetof(AudioChannelInfoBlock, channels));
  for (uint16_t i = 0; i < sizeof(AudioChannels); ++i) poke8(farAdd(channels, i), r.audioChannelTable[i]);
  completeIoctlSuccess();
}

// Code 5. The control layer stores the length byte and at most 127 bytes
// after it, so the reply always fits the 128 bytes of room in the block.
void readDriveBytes(FarPtr block) {
  ServiceArgs args = {};
  args.buffer = farAdd(block, offsetof(ReadDriveBytesBlock, length));
  if (!DriveService(svcReadDriveBytes, args).ok()) poke8(args.buffer, 0);
  completeIoctlSuccess();
}

struct [[nodiscard]] DeviceStatusResult {
  bool ok;
  uint32_t value;
};

// Device Status steps 1-6, also run by Media Changed for their side effects.
DeviceStatusResult queryDeviceStatus() {
  StatusPoll poll = pollDeviceStatus();
  if (poll.failure == PollFailure::noResponse) return DeviceStatusResult{false, 0};
  uint32_t value = 0;
  bool noDisc = false;
  if (poll.failure == PollFailure::errorPending) {
    ServiceResult error = DriveService(svcGetErrorCode);
    if (!error.ok()) return DeviceStatusResult{false, 0};
    noDisc = error.resultByte == drive::byteOf(drive::Error::noDisc);
  }
  if (noDisc) {
    value = kDeviceNoDisc;
  } else {
    if (poll.status & drive::status::kDiscChanged) recordMediaChange();
    if (poll.status & drive::status::kNoDisc) {
      requestState().mediaChangedReport = 1;
      value |= kDeviceDoorOpen | kDeviceNoDisc;
    }
  }
  ServiceArgs query = {};
  query.subFunction = kDoorLockQuery;
  ServiceResult lock = DriveService(svcDoorLock, query);
  if (!lock.ok()) return DeviceStatusResult{false, 0};
  if (!(lock.resultByte & kDoorLockedBit)) value |= kDeviceDoorUnlocked;
  return DeviceStatusResult{true, value | kDeviceStatusAlways};
}

// Code 6.
void deviceStatus(FarPtr block) {
  DeviceStatusResult s = queryDeviceStatus();
  if (!s.ok) return complete(kStatusNotReady);
  poke32(farAdd(block, offsetof(DeviceStatusBlock, status)), s.value);
  completeIoctlSuccess();
}

// Code 7.
void returnSectorSize(FarPtr block) {
  const ReadMode mode = static_cast<ReadMode>(platform::peek8(farAdd(block, offsetof(SectorSizeBlock, readMode))));
  uint16_t size = mode == ReadMode::cooked ? cd::kCookedSectorBytes : mode == ReadMode::raw ? cd::kRawSectorBytes : 0;
  poke16(farAdd(block, offsetof(SectorSizeBlock, size)), size);
  completeIoctlSuccess();
}

// Code 8: the number of the last sector before the lead-out.
void returnVolumeSize(FarPtr block) {
  FarPtr size = farAdd(block, offsetof(VolumeSizeBlock, size));
  TocStatus state = checkTocState();
  if (!state.ok()) {
    poke32(size, 0);
    return complete(state.status);
  }
  DiskInfo info = getDiskInfo();
  if (!info.ok()) {
    poke32(size, 0);
    return complete(info.status);
  }
  poke32(size, redBookToHsg(info.leadOut) - 1);
  completeIoctlSuccess();
}

// Code 9: a change is reported once.
void mediaChanged(FarPtr block) {
  FarPtr answer = farAdd(block, offsetof(MediaChangedBlock, media));
  if (!queryDeviceStatus().ok) {
    poke8(answer, kMediaDontKnow);
    return completeIoctlSuccess();
  }
  RequestState& r = requestState();
  poke8(answer, r.mediaChangedReport ? kMediaChanged : kMediaNotChanged);
  r.mediaChangedReport = 0;
  completeIoctlSuccess();
}

// Code 10.
void audioDiskInfo(FarPtr block) {
  TocStatus state = checkTocState();
  if (!state.ok()) return complete(state.status);
  DiskInfo info = getDiskInfo();
  if (!info.ok()) return complete(info.status);
  poke8(farAdd(block, offsetof(AudioDiskInfoBlock, firstTrack)), info.firstTrack);
  poke8(farAdd(block, offsetof(AudioDiskInfoBlock, lastTrack)), info.lastTrack);
  poke32(farAdd(block, offsetof(AudioDiskInfoBlock, leadOut)), info.leadOut);
  completeIoctlSuccess();
}

// Code 11. No state check here: a track query rebuilds an invalid table.
void audioTrackInfo(FarPtr block) {
  TocStatus track = getTrackInfo(block);
  if (!track.ok()) return complete(track.status);
  completeIoctlSuccess();
}

// Code 12: the next frame that is a position (or anything but a catalogue
// number); position times in binary, other frames as read.
void audioQChannelInfo(FarPtr block) {
  if (!isDriveReady()) return complete(kStatusNotReady);
  uint8_t* q = requestState().qBuffer;
  ServiceArgs args = bufferArgs(q);
  uint16_t budget = kQChannelReadBudget;
  for (;;) {
    if (!DriveService(svcReadQChannel, args).ok()) return complete(kStatusNotReady);
    if (--budget == 0) return complete(kStatusNotReady);
    if (q[0] != 0xFF && qAdr(q) != 2) break;
  }
  bool position = qAdr(q) == 1;
  for (uint16_t i = 0; i < drive::kQFrameBytes; ++i) {
    bool time = (i >= 3 && i <= 5) || i >= 7;
    uint8_t byte = position && time ? bcdToBinaryChecked(q[i]).value : q[i];
    poke8(farAdd(block, static_cast<uint16_t>(offsetof(QFrameBlock, frame) + i)), byte);
  }
  completeIoctlSuccess();
}

// Code 14: the drive sends catalogue (ADR 2) frames among the lead-in frames.
void upcCode(FarPtr block) {
  if (!isDriveReady()) return complete(kStatusNotReady);
  bool started = false;
  for (uint8_t call = 0; call < kUpcTocReadCalls && !started; ++call) {
    started = DriveService(svcStartTocRead).ok();
  }
  if (!started) return complete(kStatusNotReady);
  uint8_t* q = requestState().qBuffer;
  ServiceArgs args = bufferArgs(q);
  bool found = false;
  for (uint16_t read = 0; read < kUpcFrameReads && !found; ++read) {
    if (!DriveService(svcReadQChannel, args).ok()) return complete(kStatusNotReady);
    found = qAdr(q) == 2;
  }
  if (!found) return complete(kStatusSectorNotFound);
  (void)DriveService(svcStop);  // end the lead-in read; the frame is what counts
  const FarPtr frame = farAdd(block, offsetof(QFrameBlock, frame));
  for (uint16_t i = 0; i < drive::kQFrameBytes; ++i) poke8(farAdd(frame, i), q[i]);
  completeIoctlSuccess();
}

// Code 15.
void audioStatusInfo(FarPtr block) {
  RequestState& r = requestState();
  StatusPoll poll = pollDriveStatus();
  uint8_t s = 0;
  if (!poll.ok() || (poll.status & drive::status::kNoDisc)) {
    r.audioState = audioStopped;
  } else if (poll.status & drive::status::kDataMode) {
    s = r.audioState;
  } else if ((poll.status & drive::status::kActivityMask) == drive::status::kPlaying) {
    r.audioState = audioPlaying;
    s = audioPlaying;
  } else if ((poll.status & drive::status::kActivityMask) == drive::status::kPaused && r.audioState == audioPaused) {
    // The drive also holds its position after a pause the driver has since
    // forgotten (a second STOP AUDIO, a failed resume); that is no pause a
    // RESUME AUDIO could continue, so it is not reported as one.
    s = audioPaused;
  }
  if ((s & 3) == 0) {
    for (uint16_t i = offsetof(AudioStatusInfoBlock, status); i < sizeof(AudioStatusInfoBlock); ++i) {
      poke8(farAdd(block, i), 0);
    }
  } else {
    // 1 while paused, 0 while playing.
    poke16(farAdd(block, offsetof(AudioStatusInfoBlock, status)), static_cast<uint16_t>((s & 2) / 2));
    poke32(farAdd(block, offsetof(AudioStatusInfoBlock, start)), hsgToRedBook(r.audioStart));
    poke32(farAdd(block, offsetof(AudioStatusInfoBlock, end)), hsgToRedBook(r.audioEnd));
  }
  completeIoctlSuccess();
}

// Code 0: the header is the first byte of the image.
void returnDeviceHeaderAddress(FarPtr block) {
  const FarPtr address = farAdd(block, offsetof(DeviceHeaderAddressBlock, address));
  poke16(farAdd(address, offsetof(FarPtr, offset)), 0);
  poke16(farAdd(address, offsetof(FarPtr, segment)), platform::driverSegment());
  completeIoctlSuccess();
}

}  // namespace

void ioctlInput(uint8_t code, FarPtr block) {
  switch (static_cast<IoctlInput>(code)) {
    case IoctlInput::deviceHeaderAddress:
      return returnDeviceHeaderAddress(block);
    case IoctlInput::locationOfHead:
      return locationOfHead(block);
    case IoctlInput::audioChannelInfo:
      return audioChannelInfo(block);
    case IoctlInput::readDriveBytes:
      return readDriveBytes(block);
    case IoctlInput::deviceStatus:
      return deviceStatus(block);
    case IoctlInput::sectorSize:
      return returnSectorSize(block);
    case IoctlInput::volumeSize:
      return returnVolumeSize(block);
    case IoctlInput::mediaChanged:
      return mediaChanged(block);
    case IoctlInput::audioDiskInfo:
      return audioDiskInfo(block);
    case IoctlInput::audioTrackInfo:
      return audioTrackInfo(block);
    case IoctlInput::audioQChannelInfo:
      return audioQChannelInfo(block);
    case IoctlInput::upcCode:
      return upcCode(block);
    case IoctlInput::audioStatusInfo:
      return audioStatusInfo(block);
  }
  // 2 reserved, 3 error statistics, 13 sub-channel info
  completeUnknown();
}

}  // namespace driver
