// Services whose whole exchange is one of the common shapes: simple
// commands, one-byte replies, positioning, play and audio channel setting,
// the two reads, reset and detection.
#include "driver/control/command_set.h"

#include "driver/control/card_reset.h"
#include "driver/control/exchange.h"
#include "driver/control/msf.h"
#include "driver/control/port_protocol.h"
#include "driver/control/sector_transfer.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

using drive::Command;

namespace {

constexpr uint8_t kPlayModeLimit = 3;
constexpr uint8_t kDoorLockLimit = 2;

// Positioning: the command and the address; done once the parameters are
// acknowledged, no completion byte follows.
ServiceResult positioning(Command command, uint8_t refused_error) {
  DriveControlBlock& block = controlBlock();
  if (!isValidMsf(block.minute, block.second, block.frame)) return failure(errBadParameter);
  block.commandPacket[0] = drive::byteOf(command);
  cd::Msf{block.minute, block.second, block.frame}.toBcd(&block.commandPacket[1]);
  switch (sendCommand(4)) {
    case SendOutcome::accepted:
      return success(0);
    case SendOutcome::refused:
      return failure(refused_error);
    case SendOutcome::noAnswer:
      break;
  }
  return failure(errNoResponse);
}

// A command with parameters already in commandPacket, then its completion.
ServiceResult withCompletion(uint8_t length_bytes, uint8_t no_completion_error) {
  if (sendCommand(length_bytes) != SendOutcome::accepted) return failure(errNoResponse);
  return completionResult(awaitCompletion(), no_completion_error);
}

ServiceResult playFromBuffer() {
  DriveControlBlock& block = controlBlock();
  const platform::FarPtr buffer = platform::farPtr(block.bufferSegment, block.bufferOffset);
  uint8_t msf[6];
  for (uint16_t i = 0; i < 6; ++i) msf[i] = platform::peek8(platform::farAdd(buffer, i));
  if (!isValidMsf(msf[0], msf[1], msf[2]) || !isValidMsf(msf[3], msf[4], msf[5])) {
    return failure(errBadParameter);
  }
  block.commandPacket[0] = drive::byteOf(Command::playMsf);
  for (int i = 0; i < 6; ++i) block.commandPacket[1 + i] = cd::toBcd(msf[i]);
  return withCompletion(7, errNoResponse);
}

ServiceResult readService(SectorForm form) {
  const uint8_t error = readSectors(form);
  return error == errNone ? success(0) : failure(error);
}

}  // namespace

ServiceResult resetDriveService() {
  resetDrive();
  return success(0x00);
}

ServiceResult seekService() { return positioning(Command::seek, errRejected); }
ServiceResult prefetchService() { return positioning(Command::prefetch, errNoResponse); }

ServiceResult getStatusService() { return oneByteReplyExchange(Command::getStatus); }
ServiceResult getErrorCodeService() { return oneByteReplyExchange(Command::getErrorCode); }
ServiceResult getDeviceStatusService() { return oneByteReplyExchange(Command::getDeviceStatus); }

ServiceResult setSpeedService() {
  return oneByteReplyExchange(controlBlock().subFunction == 0 ? Command::singleSpeed : Command::doubleSpeed);
}

ServiceResult doorLockService() {
  static constexpr Command kCommands[kDoorLockLimit + 1] = {Command::queryDoorLock, Command::lockDoor,
                                                            Command::unlockDoor};
  const uint8_t sub = controlBlock().subFunction;
  if (sub > kDoorLockLimit) return failure(errBadParameter);
  return oneByteReplyExchange(kCommands[sub]);
}

ServiceResult startTocReadService() { return simpleExchange(Command::startTocRead); }
ServiceResult stopService() { return simpleExchange(Command::stop); }
ServiceResult sendCommand82Service() { return simpleExchange(Command::command82); }
ServiceResult openTrayService() { return simpleExchange(Command::openTray); }
ServiceResult sendCommand50Service() { return simpleExchange(Command::command50); }

ServiceResult closeTrayService() {
  const ServiceResult result = simpleExchange(Command::closeTray);
  // Closing an empty tray is still a closed tray.
  constexpr uint8_t kNoDisc = drive::byteOf(drive::Error::noDisc);
  if (result.error == errDriveError && result.resultByte == kNoDisc) return success(kNoDisc);
  return result;
}

ServiceResult playMsfService() { return playFromBuffer(); }

ServiceResult playMsfModeService() {
  if (controlBlock().subFunction > kPlayModeLimit) return failure(errBadParameter);
  return playFromBuffer();
}

ServiceResult playTracksService() {
  DriveControlBlock& block = controlBlock();
  const uint8_t first = block.minute;
  const uint8_t last = block.second;
  if (first >= cd::kTracksLimit || last >= cd::kTracksLimit || last < first) return failure(errBadParameter);
  block.commandPacket[0] = drive::byteOf(Command::playTracks);
  block.commandPacket[1] = cd::toBcd(first);
  block.commandPacket[2] = cd::toBcd(last);
  return withCompletion(3, errNoResponse);
}

ServiceResult setAudioChannelsService() {
  DriveControlBlock& block = controlBlock();
  // Input channel and volume for outputs 0 to 3, kept by the request layer.
  const uint8_t* table = requestState().audioChannelTable;
  block.commandPacket[0] = drive::byteOf(Command::setAudioChannels);
  block.commandPacket[1] = static_cast<uint8_t>((table[2] << 4) + table[0]);
  block.commandPacket[2] = static_cast<uint8_t>((table[6] << 4) + table[4]);
  block.commandPacket[3] = static_cast<uint8_t>(table[1] >> 1);
  block.commandPacket[4] = static_cast<uint8_t>(table[3] >> 1);
  block.commandPacket[5] = table[5];
  block.commandPacket[6] = table[7];
  return withCompletion(7, errDriveError);
}

ServiceResult readCookedService() { return readService(SectorForm::cooked); }
ServiceResult readRawService() { return readService(SectorForm::raw); }

ServiceResult detectInterfaceService() {
  if (!detectInterface()) return failure(errDriveError);
  return success(controlBlock().indexedAccess);
}

}  // namespace driver
