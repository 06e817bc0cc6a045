// The drive's command interpreter: the table of the commands it knows, with
// each one's parameter bytes, the values it accepts, the shape of its answer
// and what runs it; and the reception of command and parameter bytes with
// their acknowledgements. A byte the table does not hold is refused (05h),
// parameters it does not accept are refused (06h). The handlers are in
// cd_drive_command_handlers.cpp.
#include <algorithm>

#include "protocol/cd_format.h"
#include "sim/devices/cd_drive.h"

namespace sim {

namespace {

using drive::Command;

bool validBcd(uint8_t b, uint32_t limit) { return (b >> 4) <= 9 && (b & 0x0F) <= 9 && cd::fromBcd(b) < limit; }

bool validMsf(const uint8_t* p) {
  return validBcd(p[0], cd::kMinutesLimit) && validBcd(p[1], cd::kSecondsPerMinute) && validBcd(p[2], kFramesPerSecond);
}

// MSF, then a sector count that is not zero.
bool validRead(const uint8_t* p) { return validMsf(p) && (p[3] | p[4] | p[5]) != 0; }

bool validPlayRange(const uint8_t* p) { return validMsf(p) && validMsf(p + 3); }

bool validTrackPair(const uint8_t* p) { return validBcd(p[0], cd::kTracksLimit) && validBcd(p[1], cd::kTracksLimit); }

}  // namespace

const CdDrive::CommandRow CdDrive::kCommandTable[] = {
    // command, parameter bytes, the values it accepts, its answer, its handler
    {Command::getStatus, 0, nullptr, CommandAnswer::reply, &CdDrive::runGetStatus},
    {Command::getErrorCode, 0, nullptr, CommandAnswer::reply, &CdDrive::runGetErrorCode},
    {Command::getDeviceStatus, 0, nullptr, CommandAnswer::reply, &CdDrive::runGetDeviceStatus},
    {Command::singleSpeed, 0, nullptr, CommandAnswer::reply, &CdDrive::runSingleSpeed},
    {Command::doubleSpeed, 0, nullptr, CommandAnswer::reply, &CdDrive::runDoubleSpeed},
    {Command::unlockDoor, 0, nullptr, CommandAnswer::reply, &CdDrive::runUnlockDoor},
    {Command::lockDoor, 0, nullptr, CommandAnswer::reply, &CdDrive::runLockDoor},
    {Command::queryDoorLock, 0, nullptr, CommandAnswer::reply, &CdDrive::runQueryDoorLock},
    {Command::readIdentification, 0, nullptr, CommandAnswer::completionAndReply, &CdDrive::runReadIdentification},
    {Command::command50, 0, nullptr, CommandAnswer::completion, &CdDrive::runSpinDown},
    {Command::prefetch, 3, validMsf, CommandAnswer::headMoves, &CdDrive::runPositioning},
    {Command::readCooked, 6, validRead, CommandAnswer::sectors, &CdDrive::runReadCooked},
    {Command::readRaw, 6, validRead, CommandAnswer::sectors, &CdDrive::runReadRaw},
    {Command::startTocRead, 0, nullptr, CommandAnswer::completion, &CdDrive::runStartTocRead},
    {Command::seek, 3, validMsf, CommandAnswer::headMoves, &CdDrive::runPositioning},
    {Command::stop, 0, nullptr, CommandAnswer::completion, &CdDrive::runStop},
    {Command::command82, 0, nullptr, CommandAnswer::completion, &CdDrive::runResume},
    {Command::openTray, 0, nullptr, CommandAnswer::completion, &CdDrive::runOpenTray},
    {Command::closeTray, 0, nullptr, CommandAnswer::completion, &CdDrive::runCloseTray},
    {Command::playMsf, 6, validPlayRange, CommandAnswer::completion, &CdDrive::runPlayMsf},
    {Command::playTracks, 2, validTrackPair, CommandAnswer::completion, &CdDrive::runPlayTracks},
    {Command::readQChannel, 0, nullptr, CommandAnswer::completionAndReply, &CdDrive::runReadQChannel},
    {Command::setAudioChannels, 6, nullptr, CommandAnswer::completion, &CdDrive::runSetAudioChannels},
    {Command::writeControlString, 0, nullptr, CommandAnswer::controlString, &CdDrive::runWriteControlString},
};

const CdDrive::CommandRow* CdDrive::findCommand(uint8_t command) {
  for (const CommandRow& row : kCommandTable)
    if (drive::byteOf(row.command) == command) return &row;
  return nullptr;
}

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
  const uint64_t ackNs = now() + timing_.ackDelayNs;
  const CommandRow* row = findCommand(command);
  if (!row || faults_.refuseEveryCommand || faults_.refuseCommand == command) {
    send(kRefuseCommand, ackNs);
    return;
  }
  send(kAckCommand, ackNs);
  command_ = command;
  command_row_ = row;
  if (row->parameterBytes > 0) {
    reception_ = Reception::parameters;
    params_needed_ = row->parameterBytes;
    params_got_ = 0;
    return;
  }
  if (faults_.silentAfterAckOf == command) return;
  execute();
}

void CdDrive::endParameters() {
  reception_ = Reception::command;
  const uint64_t ackNs = now() + timing_.ackDelayNs;
  // Parameters a real controller would not act on are answered 06h.
  const bool valid = !command_row_->parametersValid || command_row_->parametersValid(params_.data());
  if (faults_.refuseParametersOf == command_ || !valid) {
    send(kRefuseParameters, ackNs);
    return;
  }
  send(kAckParameters, ackNs);
  if (faults_.silentAfterAckOf == command_) return;
  execute();
}

void CdDrive::execute() {
  const AnswerTimes at{lastQueuedNs() + timing_.byteGapNs, lastQueuedNs() + timing_.commandNs};
  if (startsWithCompletion(command_row_->answer) && faults_.failCommand == command_) {
    sendCompletion(static_cast<DriveError>(faults_.failCode), at.doneNs);
    return;
  }
  (this->*command_row_->run)(at);
}

void CdDrive::sendCompletion(DriveError code, uint64_t atNs) {
  // A command that fails also leaves its code pending for 21h, so that the
  // error-pending bit of 22h tells a driver that asks later.
  if (code != DriveError::none) error_ = code;
  send(static_cast<uint8_t>(code), atNs);
}

void CdDrive::sendReply(const uint8_t* bytes, uint32_t count, uint64_t firstNs) {
  if (faults_.cutReplyOf == command_) count = std::min(count, faults_.cutReplyAfterBytes);
  for (uint32_t i = 0; i < count; ++i) send(bytes[i], firstNs);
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
