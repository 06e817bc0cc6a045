// IOCTL OUTPUT functions by control-block code: not served yet.
#include "driver/request/dispatch.h"
#include "driver/request/handlers.h"

namespace driver {

void ioctlOutput(uint8_t, FarPtr) { completeUnknown(); }

}  // namespace driver
