#include "driver/control/tick_deadline.h"

#include "driver/image.h"
#include "driver/platform/platform.h"

namespace driver {

uint32_t ticksElapsed(uint32_t start_ticks, uint32_t now_ticks) {
  if (now_ticks >= start_ticks) return now_ticks - start_ticks;
  // A plain 32-bit difference would be about four thousand million here and
  // end the wait at once; the count restarted at midnight, not at 2^32.
  if (start_ticks < kBiosTicksPerDay) return (kBiosTicksPerDay - start_ticks) + now_ticks;
  // A start beyond one day never comes from the BIOS; fall back to the
  // 32-bit difference rather than inventing a length.
  return now_ticks - start_ticks;
}

Deadline::Deadline(uint32_t length_ticks)
    : start_ticks_(platform::biosTicks()), length_ticks_(length_ticks) {
  controlBlock().deadline = start_ticks_ + length_ticks_;
}

bool Deadline::expired() const {
  return ticksElapsed(start_ticks_, platform::biosTicks()) >= length_ticks_;
}

void waitTicks(uint32_t length_ticks) {
  Deadline pause(length_ticks);
  while (!pause.expired()) {
  }
}

}  // namespace driver
