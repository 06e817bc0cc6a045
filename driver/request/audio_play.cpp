// Audio play control: PLAY AUDIO, STOP AUDIO (a pause while playing),
// RESUME AUDIO and the drive-specific request 0x89.
//
// The drive plays by itself once it has a start and an end address; the
// driver only remembers what it asked for (audioStart, audioEnd, audioState)
// so that STOP AUDIO can pause at the head's position, RESUME AUDIO can go on
// from there, and every other request can tell whether a play is running.
#include <stddef.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/dispatch.h"
#include "driver/request/drive_status.h"
#include "driver/request/handlers.h"

namespace driver {

namespace {

enum class PlayOutcome : uint8_t { started, nothingToPlay, failed };

struct [[nodiscard]] PlayResult {
  PlayOutcome outcome;
  uint16_t status;  // when failed
};

void fillPlayAddress(uint8_t* msf, uint32_t hsg) {
  const cd::Msf at = cd::Msf::fromHsg(hsg);
  msf[0] = static_cast<uint8_t>(at.minute);  // the drive takes the minute's low 8 bits only
  msf[1] = at.second;
  msf[2] = at.frame;
}

// Plays audioStart..audioEnd with the current mute mask.
PlayResult startPlay() {
  RequestState& r = requestState();
  // An empty range has nothing to play; the drive is not asked to play it.
  if (r.audioStart == r.audioEnd) return PlayResult{PlayOutcome::nothingToPlay, 0};
  // An end that wrapped below its start, or an address whose minute does not
  // fit the byte the drive gets, would play some other part of the disc.
  if (r.audioEnd < r.audioStart || r.audioStart >= kFirstUnaddressableHsg || r.audioEnd >= kFirstUnaddressableHsg) {
    return PlayResult{PlayOutcome::failed, kStatusGeneralFailure};
  }
  fillPlayAddress(r.playBlock, r.audioStart);
  fillPlayAddress(r.playBlock + 3, r.audioEnd);

  ServiceArgs args = {};
  args.subFunction = r.muteMask;
  args.buffer = platform::farPointerTo(r.playBlock);
  ServiceResult play = DriveService(svcPlayMsfMode, args);
  if (!play.ok()) {
    if (play.error & (errNoResponse | errDriveError)) return PlayResult{PlayOutcome::failed, kStatusNotReady};
    if (play.error == errRejected) return PlayResult{PlayOutcome::failed, kStatusSeekError};
    return PlayResult{PlayOutcome::failed, kStatusGeneralFailure};
  }
  // Asked directly: a failure here leaves the table of contents alone. The
  // changed bit is kept all the same: the drive reports it once, and when a
  // play is the first request after a disc change this reply is the only
  // one that carries it.
  ServiceResult status = DriveService(svcGetStatus);
  if (!status.ok()) return PlayResult{PlayOutcome::failed, kStatusNotReady};
  if (status.resultByte & drive::status::kDiscChanged) recordMediaChange();
  if ((status.resultByte & drive::status::kActivityMask) == drive::status::kPlaying) {
    return PlayResult{PlayOutcome::started, 0};
  }
  (void)DriveService(svcStop);  // the play did not start; leave the drive quiet
  return PlayResult{PlayOutcome::failed, kStatusGeneralFailure};
}

// Stops the drive and makes sure it no longer plays.
bool stopDrive() {
  if (!DriveService(svcStop).ok()) return false;
  StatusPoll p = pollDriveStatus();
  if (!p.ok() || (p.status & drive::status::kNoDisc) || isDriveBusy(p.status)) return false;
  return (p.status & drive::status::kActivityMask) != drive::status::kPlaying;
}

void clearRange() {
  RequestState& r = requestState();
  r.audioStart = 0;
  r.audioEnd = 0;
}

// The last step of PLAY AUDIO and RESUME AUDIO.
void playStoredRange() {
  RequestState& r = requestState();
  PlayResult res = startPlay();
  switch (res.outcome) {
    case PlayOutcome::started:
      r.audioState = audioPlaying;
      return completeDoneBusy();
    case PlayOutcome::nothingToPlay:
      r.audioState = audioStopped;
      return completeDone();
    case PlayOutcome::failed:
      r.audioState = audioStopped;
      clearRange();
      return complete(res.status);
  }
}

}  // namespace

void playAudio() {
  if (checkAudioBusy(kStatusBusyRefused) == AudioBusy::refused) return;
  const Addressing mode = static_cast<Addressing>(requestByte(offsetof(PlayAudioRequest, addressing)));
  uint32_t start = requestDword(offsetof(PlayAudioRequest, startSector));
  if (mode == Addressing::redBook) {
    start = redBookToHsg(start);
  } else if (mode != Addressing::hsg) {
    return completeUnknown();
  }
  RequestState& r = requestState();
  r.audioStart = start;
  r.audioEnd = start + requestDword(offsetof(PlayAudioRequest, sectorCount));  // 32-bit, wrapping
  playStoredRange();
}

void stopAudio() {
  RequestState& r = requestState();
  if (checkAudioBusy(0) == AudioBusy::notBusy) {
    // Not playing, already paused, or the play ended by itself: forget it.
    clearRange();
    r.audioState = audioStopped;
    return completeDone();
  }
  HeadPosition head = readHeadPosition();
  if (!head.ok || head.hsg > r.audioEnd) {
    clearRange();
    r.audioState = audioStopped;
  } else {
    r.audioStart = head.hsg;
    r.audioState = audioPaused;
  }
  if (!isDriveReady()) {
    r.audioState = audioStopped;
    return complete(kStatusNotReady);
  }
  // A pause that cannot be confirmed still answers done; it just cannot be
  // resumed.
  if (!stopDrive()) r.audioState = audioStopped;
  completeDone();
}

void resumeAudio() {
  if (checkAudioBusy(kStatusBusyRefused) == AudioBusy::refused) return;
  RequestState& r = requestState();
  if (r.audioState != audioPaused) return complete(kStatusGeneralFailure);
  if (!pollDriveStatus().ok()) return complete(kStatusNotReady);
  r.audioState = audioStopped;
  playStoredRange();
}

void driveSpecificRequest() {
  // No audio-busy check: the request goes to the drive in any audio state.
  if (DriveService(svcSendCommand50).ok()) return completeDone();
  complete(kStatusGeneralFailure);
}

}  // namespace driver
