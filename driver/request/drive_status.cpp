#include "driver/request/drive_status.h"

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/address.h"

namespace driver {

namespace {
constexpr int kHeadPositionPolls = 800;
}

void recordMediaChange() {
  RequestState& r = requestState();
  r.mediaChangedReport = 1;
  r.tocUnread = 1;
  r.prefetchBlocked = 1;
  r.tocState = 0xFF;
}

StatusPoll pollDriveStatus() {
  ServiceResult res = DriveService(svcGetStatus);
  if (!res.ok()) {
    requestState().tocState = 0xFF;
    return StatusPoll{PollFailure::noResponse, 0};
  }
  if (res.resultByte & (kStatusDiscChanged | kStatusDoorOpen)) recordMediaChange();
  return StatusPoll{PollFailure::none, res.resultByte};
}

StatusPoll pollDeviceStatus() {
  ServiceResult res = DriveService(svcGetDeviceStatus);
  if (!res.ok()) {
    requestState().tocState = 0xFF;
    return StatusPoll{PollFailure::noResponse, 0};
  }
  // An open door alone is not a change here; Device Status reports it itself.
  // The changed bit is recorded even beside a pending error: the drive
  // reports it once, and a "no disc" left pending by an earlier request
  // must not hide the disc put in since.
  if (res.resultByte & kStatusDiscChanged) recordMediaChange();
  if (res.resultByte & kStatusErrorPending) {
    requestState().tocState = 0xFF;
    return StatusPoll{PollFailure::errorPending, res.resultByte};
  }
  return StatusPoll{PollFailure::none, res.resultByte};
}

bool isDriveReady() {
  StatusPoll p = pollDriveStatus();
  return p.ok() && !(p.status & kStatusDoorOpen);
}

bool isAudioPlaying() {
  StatusPoll p = pollDriveStatus();
  return p.ok() && (p.status & kStatusActivityMask) == kActivityPlaying;
}

bool canReadData() {
  // Asked directly: a failure here leaves the table of contents alone, and
  // an open door is left for the next full poll to see. The changed bit is
  // another matter: the drive reports it once, so this reply may be the
  // only one that carries it, and a change lost here would leave a stale
  // table of contents and a Media Changed answer of "not changed".
  ServiceResult res = DriveService(svcGetStatus);
  if (!res.ok()) return false;
  if (res.resultByte & kStatusDiscChanged) recordMediaChange();
  if (res.resultByte & kStatusNotAudio) return true;
  return (res.resultByte & kStatusActivityMask) != kActivityPlaying;
}

bool isDriveBusy(uint8_t status) { return (status & kStatusActivityMask) > kActivityPaused; }

HeadPosition readHeadPosition() {
  DriveControlBlock& c = controlBlock();
  uint8_t* q = c.scratchArea + kHeadPositionScratch;
  ServiceArgs args = {};
  args.buffer = platform::farPointerTo(q);
  for (int polls = 0; polls < kHeadPositionPolls;) {
    StatusPoll p = pollDriveStatus();
    if (!p.ok() || (p.status & kStatusDoorOpen)) return HeadPosition{false, 0};
    if (isDriveBusy(p.status)) {
      ++polls;
      continue;
    }
    if (!DriveService(svcReadQChannel, args).ok()) return HeadPosition{false, 0};
    if ((q[0] & 0x0F) != 1) {
      ++polls;
      continue;
    }
    if (q[1] == 0) return HeadPosition{true, 0};  // still in the lead-in
    uint32_t t = bcdToBinaryChecked(q[7]).value * 60u + bcdToBinaryChecked(q[8]).value;
    if (t > 5940) return HeadPosition{true, 0};
    uint32_t frames = t * kFramesPerSecond + bcdToBinaryChecked(q[9]).value;
    if (frames < kLeadInFrames) return HeadPosition{false, 0};  // pregap of track 1
    return HeadPosition{true, frames - kLeadInFrames};
  }
  return HeadPosition{false, 0};
}

}  // namespace driver
