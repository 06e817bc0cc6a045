// IOCTL INPUT functions by control-block code. Offsets count from the start
// of the control block; byte 0 (the code) is never rewritten.
#include "driver/request/dispatch.h"
#include "driver/request/handlers.h"

namespace driver {

namespace {

// Code 0: the header is the first byte of the image.
void returnDeviceHeaderAddress(FarPtr block) {
  platform::poke16(platform::farAdd(block, 1), 0);
  platform::poke16(platform::farAdd(block, 3), platform::driverSegment());
  completeIoctlSuccess();
}

}  // namespace

void ioctlInput(uint8_t code, FarPtr block) {
  switch (code) {
    case 0:
      return returnDeviceHeaderAddress(block);
    default:
      return completeUnknown();
  }
}

}  // namespace driver
