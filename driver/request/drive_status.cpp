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
  r.tocState = kTocInvalid;
}

StatusPoll pollDriveStatus() {
  ServiceResult res = DriveService(svcGetStatus);
  if (!res.ok()) {
    requestState().tocState = kTocInvalid;
    return StatusPoll{PollFailure::noResponse, 0};
  }
  if (res.resultByte & (drive::status::kDiscChanged | drive::status::kNoDisc)) recordMediaChange();
  return StatusPoll{PollFailure::none, res.resultByte};
}

StatusPoll pollDeviceStatus() {
  ServiceResult res = DriveService(svcGetDeviceStatus);
  if (!res.ok()) {
    requestState().tocState = kTocInvalid;
    return StatusPoll{PollFailure::noResponse, 0};
  }
  // An open door alone is not a change here; Device Status reports it itself.
  // The changed bit is recorded even beside a pending error: the drive
  // reports it once, and a "no disc" left pending by an earlier request
  // must not hide the disc put in since.
  if (res.resultByte & drive::status::kDiscChanged) recordMediaChange();
  if (res.resultByte & drive::status::kErrorPending) {
    requestState().tocState = kTocInvalid;
    return StatusPoll{PollFailure::errorPending, res.resultByte};
  }
  return StatusPoll{PollFailure::none, res.resultByte};
}

bool isDriveReady() {
  StatusPoll p = pollDriveStatus();
  return p.ok() && !(p.status & drive::status::kNoDisc);
}

bool isAudioPlaying() {
  StatusPoll p = pollDriveStatus();
  return p.ok() && (p.status & drive::status::kActivityMask) == drive::status::kPlaying;
}

bool canReadData() {
  // Asked directly: a failure here leaves the table of contents alone, and
  // an open door is left for the next full poll to see. The changed bit is
  // another matter: the drive reports it once, so this reply may be the
  // only one that carries it, and a change lost here would leave a stale
  // table of contents and a Media Changed answer of "not changed".
  ServiceResult res = DriveService(svcGetStatus);
  if (!res.ok()) return false;
  if (res.resultByte & drive::status::kDiscChanged) recordMediaChange();
  if (res.resultByte & drive::status::kDataMode) return true;
  return (res.resultByte & drive::status::kActivityMask) != drive::status::kPlaying;
}

bool isDriveBusy(uint8_t status) { return (status & drive::status::kActivityMask) > drive::status::kPaused; }

HeadPosition readHeadPosition() {
  DriveControlBlock& c = controlBlock();
  uint8_t* q = c.scratchArea + kHeadPositionScratch;
  ServiceArgs args = {};
  args.buffer = platform::farPointerTo(q);
  for (int polls = 0; polls < kHeadPositionPolls;) {
    StatusPoll p = pollDriveStatus();
    if (!p.ok() || (p.status & drive::status::kNoDisc)) return HeadPosition{false, 0};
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
    uint32_t t = bcdToBinaryChecked(q[7]).value * cd::kSecondsPerMinute + bcdToBinaryChecked(q[8]).value;
    if (t > 5940) return HeadPosition{true, 0};
    uint32_t frames = t * cd::kFramesPerSecond + bcdToBinaryChecked(q[9]).value;
    if (frames < cd::kProgramStartFrame) return HeadPosition{false, 0};  // pregap of track 1
    return HeadPosition{true, frames - cd::kProgramStartFrame};
  }
  return HeadPosition{false, 0};
}

}  // namespace driver
