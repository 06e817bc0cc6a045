// What each command in the table of cd_drive_commands.cpp does and answers.
// A handler runs once the command and its parameters are acknowledged, with
// the earliest times its reply bytes and its completion code may follow.
#include <algorithm>

#include "protocol/cd_format.h"
#include "sim/devices/cd_drive.h"

namespace sim {

namespace {

uint32_t msfFrame(const uint8_t* p) {
  return cd::Msf::fromBcd(p[0], p[1], p[2]).frames();
}

// 61h and 62h: three count bytes after the address, most significant first.
uint32_t readCount(const uint8_t* p) { return (static_cast<uint32_t>(p[3]) << 16) | (p[4] << 8) | p[5]; }

}  // namespace

// --- one-byte replies -------------------------------------------------------

void CdDrive::replyStatus(bool withErrorBit, const AnswerTimes& at) {
  const uint8_t reply = composeStatus(withErrorBit);
  disc_changed_ = false;  // reported now
  sendReply(&reply, 1, at.replyNs);
}

void CdDrive::runGetStatus(const AnswerTimes& at) { replyStatus(false, at); }
void CdDrive::runGetDeviceStatus(const AnswerTimes& at) { replyStatus(true, at); }

void CdDrive::runGetErrorCode(const AnswerTimes& at) {
  const uint8_t reply = static_cast<uint8_t>(error_);
  error_ = DriveError::none;
  sendReply(&reply, 1, at.replyNs);
}

// The reply is the speed factor now in force.
void CdDrive::replySpeed(bool doubleSpeed, const AnswerTimes& at) {
  double_speed_ = doubleSpeed;
  const uint8_t reply = double_speed_ ? 2 : 1;
  sendReply(&reply, 1, at.replyNs);
}

void CdDrive::runSingleSpeed(const AnswerTimes& at) { replySpeed(false, at); }
void CdDrive::runDoubleSpeed(const AnswerTimes& at) { replySpeed(true, at); }

void CdDrive::replyLock(const AnswerTimes& at) {
  const uint8_t reply = locked_ ? 0x01 : 0x00;
  sendReply(&reply, 1, at.replyNs);
}

void CdDrive::runUnlockDoor(const AnswerTimes& at) {
  // A jammed lock solenoid: the door stays locked whatever is asked.
  locked_ = locked_ && faults_.lockJammed;
  replyLock(at);
}

void CdDrive::runLockDoor(const AnswerTimes& at) {
  locked_ = true;
  replyLock(at);
}

void CdDrive::runQueryDoorLock(const AnswerTimes& at) { replyLock(at); }

// --- completion and reply ---------------------------------------------------

void CdDrive::runReadIdentification(const AnswerTimes& at) {
  sendCompletion(DriveError::none, at.doneNs);
  const size_t length = std::min<size_t>(identification_.size(), 255);
  std::vector<uint8_t> answer(1, static_cast<uint8_t>(length));
  answer.insert(answer.end(), identification_.begin(), identification_.begin() + length);
  sendReply(answer.data(), static_cast<uint32_t>(answer.size()), at.doneNs);
}

void CdDrive::runReadQChannel(const AnswerTimes& at) {
  if (!mediumReady()) {
    sendCompletion(DriveError::noDisc, at.doneNs);
    return;
  }
  const uint64_t qNs = std::max(lastQueuedNs(), spindleAtSpeedNs()) + timing_.qReadNs;
  const QFrame q = currentQFrame();
  sendCompletion(DriveError::none, qNs);
  sendReply(q.data(), drive::kQFrameBytes, qNs);
}

// --- positioning and reads --------------------------------------------------

void CdDrive::runPositioning(const AnswerTimes&) {
  // The acknowledgement of the parameters is the whole answer; trouble is
  // only left pending for 21h. A prefetch positions the head as a seek does.
  if (!mediumReady()) {
    error_ = DriveError::noDisc;
    return;
  }
  const uint32_t target = msfFrame(params_.data());
  if (target >= disc_->leadOutFrame()) {
    error_ = DriveError::beyondDisc;
    return;
  }
  endHeadActivity();
  data_mode_ = true;
  moveHead(target, AfterSeek::idle);
}

void CdDrive::runReadCooked(const AnswerTimes&) {
  startRead(msfFrame(params_.data()), readCount(params_.data()), false);
}

void CdDrive::runReadRaw(const AnswerTimes&) { startRead(msfFrame(params_.data()), readCount(params_.data()), true); }

// --- completion only --------------------------------------------------------

void CdDrive::runSpinDown(const AnswerTimes& at) {
  // Drive-specific: spin the disc down (standby). The next head movement
  // spins it up again; a play or a held play ends here.
  endHeadActivity();
  motor_on_ = false;
  sendCompletion(DriveError::none, at.doneNs);
}

void CdDrive::runStartTocRead(const AnswerTimes& at) {
  if (!mediumReady()) {
    sendCompletion(DriveError::noDisc, at.doneNs);
    return;
  }
  endHeadActivity();
  const uint64_t arriveNs = moveHead(0, AfterSeek::leadIn);
  sendCompletion(DriveError::none, std::max(arriveNs, at.doneNs));
}

void CdDrive::runStop(const AnswerTimes& at) {
  // While playing, stop holds the position (a pause that 82h or a new A0h
  // from the position continues); otherwise the head comes to rest.
  if (mode_ == HeadMode::playing) {
    playPositionUpdate(now());
    mode_ = HeadMode::paused;
  } else if (mode_ == HeadMode::leadIn) {
    // Done with the table of contents, the pickup parks at the start of the
    // first track, as drives of the time do after loading a disc.
    endHeadActivity();
    head_frame_ = disc_ && !disc_->tracks().empty() ? disc_->tracks().front().index1Frame : kProgramStartFrame;
  } else {
    if (mode_ == HeadMode::seeking && after_seek_ != AfterSeek::idle) after_seek_ = AfterSeek::idle;
    if (mode_ != HeadMode::seeking) endHeadActivity();
  }
  sendCompletion(DriveError::none, at.doneNs);
}

void CdDrive::runResume(const AnswerTimes& at) {
  if (mode_ != HeadMode::paused) {
    sendCompletion(DriveError::invalidRequest, at.doneNs);
    return;
  }
  mode_ = HeadMode::playing;
  play_start_frame_ = head_frame_;
  play_start_ns_ = at.doneNs;
  sendCompletion(DriveError::none, at.doneNs);
}

void CdDrive::runOpenTray(const AnswerTimes& at) {
  if (locked_) {
    sendCompletion(DriveError::doorLocked, at.doneNs);
    return;
  }
  if (tray_ != TrayState::open && tray_ != TrayState::opening) startTray(TrayState::opening);
  sendCompletion(DriveError::none, std::max(at.doneNs, tray_done_ns_));
}

void CdDrive::runCloseTray(const AnswerTimes& at) {
  if (tray_ != TrayState::closed && tray_ != TrayState::closing) startTray(TrayState::closing);
  // An empty tray closes all the same and reports "no disc".
  sendCompletion(disc_ ? DriveError::none : DriveError::noDisc,
                 tray_ == TrayState::closed ? at.doneNs : std::max(at.doneNs, tray_done_ns_));
}

void CdDrive::runPlayMsf(const AnswerTimes& at) {
  uint64_t readyNs = at.doneNs;
  const DriveError e = startPlay(msfFrame(params_.data()), msfFrame(params_.data() + 3), readyNs);
  sendCompletion(e, std::max(readyNs, at.doneNs));
}

void CdDrive::runPlayTracks(const AnswerTimes& at) {
  uint64_t readyNs = at.doneNs;
  const DriveError e = playTracks(params_[0], params_[1], readyNs);
  sendCompletion(e, std::max(readyNs, at.doneNs));
}

void CdDrive::runSetAudioChannels(const AnswerTimes& at) {
  std::copy(params_.begin(), params_.begin() + 6, audio_channels_.begin());
  sendCompletion(DriveError::none, at.doneNs);
}

// --- two completions, then the string ---------------------------------------

void CdDrive::runWriteControlString(const AnswerTimes& at) {
  sendCompletion(DriveError::none, at.doneNs);
  const uint8_t second = faults_.controlStringSecondCode.value_or(0);
  sendCompletion(static_cast<DriveError>(second), at.doneNs);
  if (second != 0) return;
  reception_ = Reception::controlStringCount;
  string_count_ = 0;
  string_count_bytes_ = 0;
  control_string_.clear();
}

}  // namespace sim
