// The bodies of the numbered drive services: each builds its drive command in
// the control block's commandPacket from the inputs the dispatcher recorded
// there, runs one exchange with the drive and turns the drive's answers into
// a failure code and a result byte.
#pragma once

#include <stdint.h>

#include "driver/control/drive_service.h"
#include "protocol/drive_commands.h"

namespace driver {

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
