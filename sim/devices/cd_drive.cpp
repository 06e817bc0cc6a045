// The drive's clock-driven core: bringing tray, spindle and head up to the
// PC's virtual time, the queue of answer bytes with the time each becomes
// readable, the status byte, reset, and what a person does at the front panel.
#include "sim/devices/cd_drive.h"

#include <algorithm>

#include "sim/pc/clock.h"

namespace sim {

CdDrive::CdDrive(Clock& clock) : clock_(clock) {
  // Eight bytes of maker, then the model and firmware revision; a driver
  // shows the model from the ninth byte on.
  const char kIdent[] = "VELMORA CDR-2X  V1.04";
  identification_.assign(kIdent, kIdent + sizeof kIdent - 1);
}

uint64_t CdDrive::now() const { return clock_.nowNs(); }

bool CdDrive::mediumReady() { return tray_ == TrayState::closed && disc_ != nullptr; }

void CdDrive::bringUpToDate() {
  const uint64_t t = now();
  if ((tray_ == TrayState::opening || tray_ == TrayState::closing) && t >= tray_done_ns_) {
    if (tray_ == TrayState::opening) {
      tray_ = TrayState::open;
    } else {
      tray_ = TrayState::closed;
      if (disc_) {
        // Like the drives of the time, the changed bit goes up when the tray
        // closes on a disc (whether or not it is the same disc) and stays up
        // until a status reply (20h or 22h) has carried it to the host.
        disc_changed_ = true;
        // A disc loaded is a new start: an error left pending from before
        // (a read with the tray open) no longer describes the drive.
        error_ = DriveError::none;
        motor_on_ = true;
        spun_up_ns_ = tray_done_ns_ + (timing_.instant ? 0 : timing_.spinUpNs);
        idle_since_ns_ = spun_up_ns_;
        head_frame_ = kProgramStartFrame;
      }
    }
  }
  if (mode_ == HeadMode::seeking && t >= seek_end_ns_) {
    switch (after_seek_) {
      case AfterSeek::idle:
        mode_ = HeadMode::idle;
        idle_since_ns_ = seek_end_ns_;
        break;
      case AfterSeek::play:
        mode_ = HeadMode::playing;
        play_start_frame_ = head_frame_;
        play_start_ns_ = seek_end_ns_;
        break;
      case AfterSeek::read:
        mode_ = HeadMode::reading;
        next_sector_ns_ = seek_end_ns_ + sectorPeriodNs();
        break;
      case AfterSeek::leadIn:
        mode_ = HeadMode::leadIn;
        lead_in_start_ns_ = seek_end_ns_;
        break;
    }
  }
  if (mode_ == HeadMode::playing) playPositionUpdate(t);
  if (mode_ == HeadMode::reading) advanceRead();
  if (line_out_.connected()) line_out_.advanceTo(t);
}

uint64_t CdDrive::lastQueuedNs() const { return out_.empty() ? now() : std::max(now(), out_.back().readyNs); }

void CdDrive::send(uint8_t value, uint64_t readyNs) {
  if (!out_.empty()) readyNs = std::max(readyNs, out_.back().readyNs + timing_.byteGapNs);
  readyNs = std::max(readyNs, busy_until_ns_);
  out_.push_back(OutByte{value, readyNs});
}

bool CdDrive::byteWaiting() {
  sync();
  if (out_.empty()) return false;
  const uint64_t t = now();
  // The data register holds one byte at a time: the next byte of an answer
  // follows only a little after the host has taken the previous one.
  return out_.front().readyNs <= t && t >= last_taken_ns_ + timing_.byteGapNs;
}

uint8_t CdDrive::readByte() {
  if (!byteWaiting()) return 0xFF;
  const uint8_t v = out_.front().value;
  out_.pop_front();
  last_taken_ns_ = now();
  return v;
}

uint64_t CdDrive::nextEventNs() {
  sync();
  const uint64_t t = now();
  uint64_t next = UINT64_MAX;
  auto consider = [&](uint64_t at) {
    if (at > t) next = std::min(next, at);
  };
  // The next answer byte (the one after a waiting byte shows only once
  // that has been taken), the end of a tray motion or a seek, the next
  // sector of a read.
  if (!out_.empty()) consider(std::max(out_.front().readyNs, last_taken_ns_ + timing_.byteGapNs));
  if (tray_ == TrayState::opening || tray_ == TrayState::closing) consider(tray_done_ns_);
  if (mode_ == HeadMode::seeking) consider(seek_end_ns_);
  if (mode_ == HeadMode::reading && sector_left_ == 0 && !read_stalled_ && read_remaining_ > 0)
    consider(next_sector_ns_);
  return next;
}

uint8_t CdDrive::composeStatus(bool withErrorBit) {
  using namespace drive_status;
  uint8_t s = 0;
  if (disc_changed_) s |= kDiscChanged;
  if (withErrorBit && error_ != DriveError::none) s |= kErrorPending;
  if (tray_ == TrayState::opening || tray_ == TrayState::closing) return s | kNoDisc | kTrayMoving;
  if (!mediumReady()) return s | kNoDisc;
  const uint64_t t = now();
  switch (mode_) {
    case HeadMode::idle:
    case HeadMode::leadIn:
      if (motor_on_ && t < spun_up_ns_) s |= kSpinningUp;
      break;
    case HeadMode::seeking:
      s |= t < seek_start_ns_ ? kSpinningUp : kSeeking;
      break;
    case HeadMode::playing: s |= kPlaying; break;
    case HeadMode::paused: s |= kPaused; break;
    case HeadMode::reading: s |= kReading; break;
  }
  if (data_mode_) s |= kDataMode;
  return s;
}

uint8_t CdDrive::statusByte() {
  sync();
  return composeStatus(false);
}

void CdDrive::endHeadActivity() {
  if (mode_ == HeadMode::playing) playPositionUpdate(now());
  if (mode_ != HeadMode::idle) idle_since_ns_ = now();
  mode_ = HeadMode::idle;
  read_remaining_ = 0;
  read_stalled_ = false;
  sector_left_ = 0;
}

void CdDrive::startTray(TrayState motion) {
  tray_ = motion;
  tray_done_ns_ = now() + (timing_.instant ? 0 : timing_.trayTravelNs);
  if (motion == TrayState::opening) {
    // A read cut short by the door ends with a not-ready status byte.
    if (mode_ == HeadMode::reading || (mode_ == HeadMode::seeking && after_seek_ == AfterSeek::read)) {
      out_.clear();
      error_ = DriveError::noDisc;
      send(static_cast<uint8_t>(DriveError::notReady), now() + timing_.ackDelayNs);
    }
    endHeadActivity();
    motor_on_ = false;
    data_mode_ = false;
  }
}

void CdDrive::clearDataPath() {
  sync();
  out_.clear();
  if (reception_ != Reception::command) reception_ = Reception::command;
  // The card's FIFO is emptied, and the drive gives up a read in progress
  // (the head stays where it got to); mechanical motions and a play go on.
  if (mode_ == HeadMode::reading) endHeadActivity();
  if (mode_ == HeadMode::seeking && after_seek_ == AfterSeek::read) after_seek_ = AfterSeek::idle;
}

void CdDrive::reset() {
  sync();
  // The controller restarts: answers, a command in reception, a play or read
  // and the pending error are gone. Door lock and speed are kept, as on the
  // drives whose controller reset leaves the mechanics alone.
  out_.clear();
  reception_ = Reception::command;
  endHeadActivity();
  error_ = DriveError::none;
  data_mode_ = false;
  busy_until_ns_ = now() + timing_.resetNs;
}

TrayState CdDrive::trayState() {
  sync();
  return tray_;
}

HeadMode CdDrive::headMode() {
  sync();
  return mode_;
}

uint32_t CdDrive::headFrame() {
  sync();
  return head_frame_;
}

bool CdDrive::openTray() {
  sync();
  if (tray_ == TrayState::open) return true;
  if (locked_) return false;
  if (tray_ != TrayState::open) startTray(TrayState::opening);
  tray_ = TrayState::open;
  return true;
}

void CdDrive::closeTray() {
  sync();
  if (tray_ == TrayState::closed) return;
  tray_ = TrayState::closing;
  tray_done_ns_ = now();
  sync();
}

bool CdDrive::insertDisc(std::shared_ptr<Disc> disc) {
  if (!openTray()) return false;
  disc_ = std::move(disc);
  closeTray();
  return true;
}

bool CdDrive::removeDisc() {
  if (!openTray()) return false;
  disc_.reset();
  return true;
}

}  // namespace sim
