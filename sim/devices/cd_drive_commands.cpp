// The drive's command interpreter: which command bytes it knows and how many
// parameter bytes each takes, the acknowledgements, and what each command
// answers (reply bytes, completion codes) and sets in motion.
//
// Answer shapes: status, error, speed and lock commands acknowledge and send
// one reply byte; 40h, 50h, 70h, 80h, 82h, 90h, 91h and B0h acknowledge and
// send a completion code (40h and B0h then their reply); 60h and 71h only
// acknowledge their parameters (the head then moves by itself); A0h, A2h and
// C0h send a completion code after the parameter acknowledgement; D0h sends
// two completion codes and then takes the host's control string unanswered.
#include <algorithm>

#include "protocol/cd_format.h"
#include "sim/devices/cd_drive.h"

namespace sim {

namespace {

struct CommandShape {
  uint8_t command;
  uint8_t parameterBytes;
};

constexpr CommandShape kCommands[] = {
    {0x20, 0}, {0x21, 0}, {0x22, 0}, {0x28, 0}, {0x29, 0}, {0x30, 0}, {0x31, 0}, {0x32, 0},
    {0x40, 0}, {0x50, 0}, {0x60, 3}, {0x61, 6}, {0x62, 6}, {0x70, 0}, {0x71, 3}, {0x80, 0},
    {0x82, 0}, {0x90, 0}, {0x91, 0}, {0xA0, 6}, {0xA2, 2}, {0xB0, 0}, {0xC0, 6}, {0xD0, 0},
};

const CommandShape* findCommand(uint8_t command) {
  for (const CommandShape& c : kCommands)
    if (c.command == command) return &c;
  return nullptr;
}

bool validBcd(uint8_t b, int limit) {
  if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
  return (b >> 4) * 10 + (b & 0x0F) < limit;
}

bool validMsf(const uint8_t* p) { return validBcd(p[0], 100) && validBcd(p[1], 60) && validBcd(p[2], 75); }

uint32_t msfFrame(const uint8_t* p) {
  return static_cast<uint32_t>((cd::fromBcd(p[0]) * 60 + cd::fromBcd(p[1])) * 75 + cd::fromBcd(p[2]));
}

// Parameters a real controller would not act on are answered 06h.
bool validParameters(uint8_t command, const uint8_t* p) {
  switch (command) {
    case 0x60:
    case 0x71: return validMsf(p);
    case 0x61:
    case 0x62: return validMsf(p) && (p[3] | p[4] | p[5]) != 0;
    case 0xA0: return validMsf(p) && validMsf(p + 3);
    case 0xA2: return validBcd(p[0], 100) && validBcd(p[1], 100);
    default: return true;
  }
}

}  // namespace

void CdDrive::writeByte(uint8_t value) {
  sync();
  switch (reception_) {
    case Reception::command:
      beginCommand(value);
      break;
    case Reception::parameters:
      params_[params_got_++] = value;
      if (params_got_ == params_needed_) endParameters();
      break;
    case Reception::controlStringCount:
    case Reception::controlString:
      receiveControlStringByte(value);
      break;
  }
}

void CdDrive::beginCommand(uint8_t command) {
  if (faults_.deadDrive) return;
  const uint64_t ack_ns = now() + timing_.ackDelayNs;
  const CommandShape* shape = findCommand(command);
  if (!shape || faults_.refuseEveryCommand || faults_.refuseCommand == command) {
    send(kRefuseCommand, ack_ns);
    return;
  }
  send(kAckCommand, ack_ns);
  command_ = command;
  if (shape->parameterBytes > 0) {
    reception_ = Reception::parameters;
    params_needed_ = shape->parameterBytes;
    params_got_ = 0;
    return;
  }
  if (faults_.silentAfterAckOf == command) return;
  execute();
}

void CdDrive::endParameters() {
  reception_ = Reception::command;
  const uint64_t ack_ns = now() + timing_.ackDelayNs;
  if (faults_.refuseParametersOf == command_ || !validParameters(command_, params_.data())) {
    send(kRefuseParameters, ack_ns);
    return;
  }
  send(kAckParameters, ack_ns);
  if (faults_.silentAfterAckOf == command_) return;
  execute();
}

void CdDrive::sendCompletion(DriveError code, uint64_t at_ns) {
  // A command that fails also leaves its code pending for 21h, so that the
  // error-pending bit of 22h tells a driver that asks later.
  if (code != DriveError::none) error_ = code;
  send(static_cast<uint8_t>(code), at_ns);
}

void CdDrive::sendReply(const uint8_t* bytes, uint32_t count, uint64_t first_ns) {
  if (faults_.cutReplyOf == command_) count = std::min(count, faults_.cutReplyAfterBytes);
  for (uint32_t i = 0; i < count; ++i) send(bytes[i], first_ns);
}

void CdDrive::execute() {
  const uint64_t reply_ns = lastQueuedNs() + timing_.byteGapNs;
  const uint64_t done_ns = lastQueuedNs() + timing_.commandNs;
  const uint8_t* p = params_.data();

  switch (command_) {
    case 0x40: case 0x50: case 0x70: case 0x80: case 0x82: case 0x90:
    case 0x91: case 0xA0: case 0xA2: case 0xB0: case 0xC0: case 0xD0:
      if (faults_.failCommand == command_) {
        sendCompletion(static_cast<DriveError>(faults_.failCode), done_ns);
        return;
      }
      break;
    default:
      break;
  }

  uint8_t reply = 0;
  switch (command_) {
    case 0x20:
    case 0x22:
      reply = composeStatus(command_ == 0x22);
      disc_changed_ = false;  // reported now
      sendReply(&reply, 1, reply_ns);
      return;
    case 0x21:
      reply = static_cast<uint8_t>(error_);
      error_ = DriveError::none;
      sendReply(&reply, 1, reply_ns);
      return;
    case 0x28:
    case 0x29:
      // The reply is the speed factor now in force.
      double_speed_ = command_ == 0x29;
      reply = double_speed_ ? 2 : 1;
      sendReply(&reply, 1, reply_ns);
      return;
    case 0x30:
    case 0x31:
      // A jammed lock solenoid: the door stays locked whatever is asked.
      locked_ = command_ == 0x31 || (locked_ && faults_.lockJammed);
      [[fallthrough]];
    case 0x32:
      reply = locked_ ? 0x01 : 0x00;
      sendReply(&reply, 1, reply_ns);
      return;

    case 0x40: {
      sendCompletion(DriveError::none, done_ns);
      const size_t length = std::min<size_t>(identification_.size(), 255);
      std::vector<uint8_t> answer(1, static_cast<uint8_t>(length));
      answer.insert(answer.end(), identification_.begin(), identification_.begin() + length);
      sendReply(answer.data(), static_cast<uint32_t>(answer.size()), done_ns);
      return;
    }

    case 0x50:
      // Drive-specific: spin the disc down (standby). The next head
      // movement spins it up again; a play or a held play ends here.
      endHeadActivity();
      motor_on_ = false;
      sendCompletion(DriveError::none, done_ns);
      return;

    case 0x60:
    case 0x71: {
      // Positioning: the acknowledgement of the parameters is the whole
      // answer; trouble is only left pending for 21h.
      if (!mediumReady()) {
        error_ = DriveError::noDisc;
        return;
      }
      const uint32_t target = msfFrame(p);
      if (target >= disc_->leadOutFrame()) {
        error_ = DriveError::beyondDisc;
        return;
      }
      endHeadActivity();
      data_mode_ = true;
      moveHead(target, AfterSeek::idle);
      return;
    }

    case 0x61:
    case 0x62:
      startRead(msfFrame(p), (static_cast<uint32_t>(p[3]) << 16) | (p[4] << 8) | p[5], command_ == 0x62);
      return;

    case 0x70: {
      if (!mediumReady()) {
        sendCompletion(DriveError::noDisc, done_ns);
        return;
      }
      endHeadActivity();
      const uint64_t arrive_ns = moveHead(0, AfterSeek::leadIn);
      sendCompletion(DriveError::none, std::max(arrive_ns, done_ns));
      return;
    }

    case 0x80:
      // While playing, stop holds the position (a pause that 82h or a new
      // A0h from the position continues); otherwise the head comes to rest.
      if (mode_ == HeadMode::playing) {
        playPositionUpdate(now());
        mode_ = HeadMode::paused;
      } else if (mode_ == HeadMode::leadIn) {
        // Done with the table of contents, the pickup parks at the start of
        // the first track, as drives of the time do after loading a disc.
        endHeadActivity();
        head_frame_ = disc_ && !disc_->tracks().empty() ? disc_->tracks().front().index1Frame : kProgramStartFrame;
      } else {
        if (mode_ == HeadMode::seeking && after_seek_ != AfterSeek::idle) after_seek_ = AfterSeek::idle;
        if (mode_ != HeadMode::seeking) endHeadActivity();
      }
      sendCompletion(DriveError::none, done_ns);
      return;

    case 0x82:
      if (mode_ != HeadMode::paused) {
        sendCompletion(DriveError::invalidRequest, done_ns);
        return;
      }
      mode_ = HeadMode::playing;
      play_start_frame_ = head_frame_;
      play_start_ns_ = done_ns;
      sendCompletion(DriveError::none, done_ns);
      return;

    case 0x90:
      if (locked_) {
        sendCompletion(DriveError::doorLocked, done_ns);
        return;
      }
      if (tray_ != TrayState::open && tray_ != TrayState::opening) startTray(TrayState::opening);
      sendCompletion(DriveError::none, std::max(done_ns, tray_done_ns_));
      return;

    case 0x91:
      if (tray_ != TrayState::closed && tray_ != TrayState::closing) startTray(TrayState::closing);
      // An empty tray closes all the same and reports "no disc".
      sendCompletion(disc_ ? DriveError::none : DriveError::noDisc,
                     tray_ == TrayState::closed ? done_ns : std::max(done_ns, tray_done_ns_));
      return;

    case 0xA0: {
      uint64_t ready_ns = done_ns;
      const DriveError e = startPlay(msfFrame(p), msfFrame(p + 3), ready_ns);
      sendCompletion(e, std::max(ready_ns, done_ns));
      return;
    }

    case 0xA2: {
      uint64_t ready_ns = done_ns;
      const DriveError e = playTracks(p[0], p[1], ready_ns);
      sendCompletion(e, std::max(ready_ns, done_ns));
      return;
    }

    case 0xB0: {
      if (!mediumReady()) {
        sendCompletion(DriveError::noDisc, done_ns);
        return;
      }
      const uint64_t q_ns = std::max(lastQueuedNs(), spindleAtSpeedNs()) + timing_.qReadNs;
      const std::array<uint8_t, 10> q = currentQFrame();
      sendCompletion(DriveError::none, q_ns);
      sendReply(q.data(), 10, q_ns);
      return;
    }

    case 0xC0:
      std::copy(p, p + 6, audio_channels_.begin());
      sendCompletion(DriveError::none, done_ns);
      return;

    case 0xD0: {
      sendCompletion(DriveError::none, done_ns);
      const uint8_t second = faults_.controlStringSecondCode.value_or(0);
      sendCompletion(static_cast<DriveError>(second), done_ns);
      if (second != 0) return;
      reception_ = Reception::controlStringCount;
      string_count_ = 0;
      string_count_bytes_ = 0;
      control_string_.clear();
      return;
    }
  }
}

void CdDrive::receiveControlStringByte(uint8_t value) {
  if (reception_ == Reception::controlStringCount) {
    // The count comes low byte first, unlike every other multi-byte field.
    string_count_ |= static_cast<uint32_t>(value) << (8 * string_count_bytes_);
    if (++string_count_bytes_ == 2) {
      reception_ = string_count_ ? Reception::controlString : Reception::command;
    }
    return;
  }
  control_string_.push_back(value);
  if (control_string_.size() == string_count_) reception_ = Reception::command;
}

}  // namespace sim
