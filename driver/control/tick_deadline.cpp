#include "driver/control/tick_deadline.h"

#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

Deadline::Deadline(uint32_t length_ticks)
    : start_ticks_(platform::biosTicks()), length_ticks_(length_ticks) {
  controlBlock().deadline = start_ticks_ + length_ticks_;
}

void waitTicks(uint32_t length_ticks) {
  Deadline pause(length_ticks);
  while (!pause.expired()) {
  }
}

}  // namespace driver
