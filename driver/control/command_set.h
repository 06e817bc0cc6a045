// The bodies of the numbered drive services: each builds its drive command in
// the control block's commandPacket from the inputs the dispatcher recorded
// there, runs one exchange with the drive and turns the drive's answers into
// a failure code and a result byte.
#pragma once

#include <stdint.h>

#include "driver/control/drive_service.h"

namespace driver {

// Drive commands.
enum DriveCommand : uint8_t {
  cmdGetStatus = 0x20,
  cmdGetErrorCode = 0x21,
  cmdGetDeviceStatus = 0x22,
  cmdSingleSpeed = 0x28,
  cmdDoubleSpeed = 0x29,
  cmdUnlockDoor = 0x30,
  cmdLockDoor = 0x31,
  cmdQueryDoorLock = 0x32,
  cmdReadIdentification = 0x40,
  cmdCommand50 = 0x50,
  cmdPrefetch = 0x60,
  cmdStartTocRead = 0x70,
  cmdSeek = 0x71,
  cmdStop = 0x80,
  cmdCommand82 = 0x82,
  cmdOpenTray = 0x90,
  cmdCloseTray = 0x91,
  cmdPlayMsf = 0xA0,
  cmdPlayTracks = 0xA2,
  cmdReadQChannel = 0xB0,
  cmdSetAudioChannels = 0xC0,
  cmdWriteControlString = 0xD0,
};

// Completion code with which the drive reports that there is no disc; the
// close-tray command counts it as success.
constexpr uint8_t kCodeNoDisc = 0x14;

ServiceResult resetDriveService();
ServiceResult seekService();
ServiceResult getStatusService();
ServiceResult readCookedService();
ServiceResult startTocReadService();
ServiceResult readQChannelService();
ServiceResult stopService();
ServiceResult playMsfService();
ServiceResult sendCommand82Service();
ServiceResult playMsfModeService();
ServiceResult playTracksService();
ServiceResult openTrayService();
ServiceResult closeTrayService();
ServiceResult doorLockService();
ServiceResult setAudioChannelsService();
ServiceResult readDriveBytesService();
ServiceResult writeControlStringService();
ServiceResult readRawService();
ServiceResult prefetchService();
ServiceResult getErrorCodeService();
ServiceResult getDeviceStatusService();
ServiceResult setSpeedService();
ServiceResult detectInterfaceService();
ServiceResult sendCommand50Service();

}  // namespace driver
