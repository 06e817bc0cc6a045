#include "driver/control/tick_deadline.h"

#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

void waitTicks(uint32_t length_ticks) {
  Deadline pause(length_ticks);
  while (!pause.expired()) {
  }
}

}  // namespace driver
