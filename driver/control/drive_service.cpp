#include "driver/control/drive_service.h"

#include "driver/control/command_set.h"
#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

namespace {

using ServiceHandler = ServiceResult (*)();

ServiceResult notImplemented() { return {errBadService, 0}; }

// The service table: a constant in the code, not a field of the control
// block, so nothing can change which handler a number reaches.
constexpr ServiceHandler kServiceTable[kServiceCount] = {
    resetDriveService,          // 00h
    notImplemented,             // 01h
    seekService,                // 02h
    notImplemented,             // 03h
    notImplemented,             // 04h
    getStatusService,           // 05h
    readCookedService,          // 06h
    notImplemented,             // 07h
    startTocReadService,        // 08h
    readQChannelService,        // 09h
    stopService,                // 0Ah
    playMsfService,             // 0Bh
    sendCommand82Service,       // 0Ch
    playMsfModeService,         // 0Dh
    playTracksService,          // 0Eh
    openTrayService,            // 0Fh
    closeTrayService,           // 10h
    doorLockService,            // 11h
    notImplemented,             // 12h
    notImplemented,             // 13h
    setAudioChannelsService,    // 14h
    readDriveBytesService,      // 15h
    notImplemented,             // 16h
    notImplemented,             // 17h
    notImplemented,             // 18h
    writeControlStringService,  // 19h
    readRawService,             // 1Ah
    prefetchService,            // 1Bh
    prefetchService,            // 1Ch: the drive prefetches raw and cooked alike
    getErrorCodeService,        // 1Dh
    getDeviceStatusService,     // 1Eh
    setSpeedService,            // 1Fh
    detectInterfaceService,     // 20h
    sendCommand50Service,       // 21h
};

void recordInputs(uint8_t serviceNo, const ServiceArgs& args) {
  DriveControlBlock& block = controlBlock();
  block.serviceNo = serviceNo;
  block.subFunction = args.subFunction;
  block.minute = args.minute;
  block.second = args.second;
  block.frame = args.frame;
  block.sectorCount = args.sectorCount;
  block.bufferOffset = args.buffer.offset;
  block.bufferSegment = args.buffer.segment;
}

}  // namespace

ServiceResult DriveService(uint8_t serviceNo, const ServiceArgs& args) {
  // Handlers work on the block's copies, so a read that advances its buffer
  // and address leaves the caller's arguments as they were.
  recordInputs(serviceNo, args);
  const ServiceResult result = serviceNo < kServiceCount ? kServiceTable[serviceNo]() : notImplemented();
  // The polls depend on the timer interrupt; the caller gets them back on
  // whatever path the handler took.
  platform::enableInterrupts();
  return result;
}

}  // namespace driver
