#include "driver/control/drive_service.h"

#include <stddef.h>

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

// The inputs lie together in the block, from the buffer address to the
// sector count: they go in as three double words rather than eight stores,
// as a table-of-contents scan calls a service some thousands of times.
static_assert(offsetof(ServiceArgs, minute) == offsetof(ServiceArgs, subFunction) + 1 &&
                  offsetof(ServiceArgs, second) == offsetof(ServiceArgs, subFunction) + 2 &&
                  offsetof(ServiceArgs, frame) == offsetof(ServiceArgs, subFunction) + 3,
              "sub-function, minute, second and frame are four bytes in a row");
static_assert(offsetof(DriveControlBlock, bufferSegment) == offsetof(DriveControlBlock, bufferOffset) + 2 &&
                  offsetof(DriveControlBlock, serviceNo) == offsetof(DriveControlBlock, bufferOffset) + 4 &&
                  offsetof(DriveControlBlock, subFunction) == offsetof(DriveControlBlock, bufferOffset) + 5 &&
                  offsetof(DriveControlBlock, minute) == offsetof(DriveControlBlock, bufferOffset) + 6 &&
                  offsetof(DriveControlBlock, second) == offsetof(DriveControlBlock, bufferOffset) + 7 &&
                  offsetof(DriveControlBlock, frame) == offsetof(DriveControlBlock, bufferOffset) + 8 &&
                  offsetof(DriveControlBlock, pad0) == offsetof(DriveControlBlock, bufferOffset) + 9 &&
                  offsetof(DriveControlBlock, sectorCount) == offsetof(DriveControlBlock, bufferOffset) + 10,
              "the recorded inputs are twelve bytes in a row");

// Each double word is made in one register, one after the other, so that
// the entry needs no register saved on the stack.
DRIVER_INLINE void recordInputs(uint32_t serviceNo, const ServiceArgs& args) {
  DriveControlBlock& block = controlBlock();
  uint32_t word;
  __builtin_memcpy(&word, &args.buffer, sizeof word);
  __builtin_memcpy(&block.bufferOffset, &word, sizeof word);
  // subFunction, minute and second lie in a row in the arguments too: one
  // load, moved up a place for the service number (the frame drops out).
  __builtin_memcpy(&word, &args.subFunction, sizeof word);
  word = (word << 8) | serviceNo;
  __builtin_memcpy(&block.serviceNo, &word, sizeof word);
  block.frame = args.frame;
  block.sectorCount = args.sectorCount;
}

}  // namespace

ServiceResult DriveService(uint8_t serviceNo, const ServiceArgs& args) {
  // Handlers work on the block's copies, so a read that advances its buffer
  // and address leaves the caller's arguments as they were.
  recordInputs(serviceNo, args);
  const uint32_t index = serviceNo;
  const ServiceResult result = index < kServiceCount ? kServiceTable[index]() : notImplemented();
  // The polls depend on the timer interrupt; the caller gets them back on
  // whatever path the handler took.
  platform::enableInterrupts();
  return result;
}

}  // namespace driver
