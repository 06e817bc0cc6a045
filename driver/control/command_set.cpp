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

namespace {

constexpr uint8_t kPlayModeLimit = 3;
constexpr uint8_t kDoorLockLimit = 2;

// Positioning: the command and the address; done once the parameters are
// acknowledged, no completion byte follows.
ServiceResult positioning(uint8_t command, uint8_t refused_error) {
  DriveControlBlock& block = controlBlock();
  if (!isValidMsf(block.minute, block.second, block.frame)) return failure(errBadParameter);
  block.commandPacket[0] = command;
  block.commandPacket[1] = toBcd(block.minute);
  block.commandPacket[2] = toBcd(block.second);
  block.commandPacket[3] = toBcd(block.frame);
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
  block.commandPacket[0] = cmdPlayMsf;
  for (int i = 0; i < 6; ++i) block.commandPacket[1 + i] = toBcd(msf[i]);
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

ServiceResult seekService() { return positioning(cmdSeek, errRejected); }
ServiceResult prefetchService() { return positioning(cmdPrefetch, errNoResponse); }

ServiceResult getStatusService() { return oneByteReplyExchange(cmdGetStatus); }
ServiceResult getErrorCodeService() { return oneByteReplyExchange(cmdGetErrorCode); }
ServiceResult getDeviceStatusService() { return oneByteReplyExchange(cmdGetDeviceStatus); }

ServiceResult setSpeedService() {
  return oneByteReplyExchange(controlBlock().subFunction == 0 ? cmdSingleSpeed : cmdDoubleSpeed);
}

ServiceResult doorLockService() {
  static constexpr uint8_t kCommands[kDoorLockLimit + 1] = {cmdQueryDoorLock, cmdLockDoor, cmdUnlockDoor};
  const uint8_t sub = controlBlock().subFunction;
  if (sub > kDoorLockLimit) return failure(errBadParameter);
  return oneByteReplyExchange(kCommands[sub]);
}

ServiceResult startTocReadService() { return simpleExchange(cmdStartTocRead); }
ServiceResult stopService() { return simpleExchange(cmdStop); }
ServiceResult sendCommand82Service() { return simpleExchange(cmdCommand82); }
ServiceResult openTrayService() { return simpleExchange(cmdOpenTray); }
ServiceResult sendCommand50Service() { return simpleExchange(cmdCommand50); }

ServiceResult closeTrayService() {
  const ServiceResult result = simpleExchange(cmdCloseTray);
  // Closing an empty tray is still a closed tray.
  if (result.error == errDriveError && result.resultByte == kCodeNoDisc) return success(kCodeNoDisc);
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
  if (first >= kTracksLimit || last >= kTracksLimit || last < first) return failure(errBadParameter);
  block.commandPacket[0] = cmdPlayTracks;
  block.commandPacket[1] = toBcd(first);
  block.commandPacket[2] = toBcd(last);
  return withCompletion(3, errNoResponse);
}

ServiceResult setAudioChannelsService() {
  DriveControlBlock& block = controlBlock();
  // Input channel and volume for outputs 0 to 3, kept by the request layer.
  const uint8_t* table = requestState().audioChannelTable;
  block.commandPacket[0] = cmdSetAudioChannels;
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
