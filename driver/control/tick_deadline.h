// Waits bounded by the BIOS tick count at 0040:006C.
//
// The timer interrupt advances the count about 18.2 times a second and the
// BIOS restarts it at 0 when it reaches one day's worth (protocol/bios_ticks.h),
// so a count read after midnight is smaller than one read before.
// Every wait of the drive control layer is measured as ticks elapsed since
// its start, computed modulo the day, so a wait that spans midnight still
// ends after its own length rather than at once.
#pragma once

#include <stdint.h>

#include "driver/image.h"
#include "driver/platform/platform.h"
#include "protocol/bios_ticks.h"

namespace driver {

// Deadlines of the card protocol, in BIOS ticks.
constexpr uint32_t kHandshakeTicks = 90;     // command handshake; a whole reply
constexpr uint32_t kCompletionTicks = 364;   // completion byte; each read sector
constexpr uint32_t kResetSettleTicks = 15;   // after the reset of svcResetDrive
constexpr uint32_t kShortPauseTicks = 5;     // detection resets; control string pacing

// Ticks from `start_ticks` to `now_ticks`, both BIOS counts of day.
DRIVER_INLINE uint32_t ticksElapsed(uint32_t start_ticks, uint32_t now_ticks) {
  uint32_t elapsed = now_ticks - start_ticks;
  // Past midnight the plain 32-bit difference would be about four thousand
  // million and end the wait at once; the count restarted at 0, not at 2^32,
  // so a day's ticks are added back. A start beyond one day never comes from
  // the BIOS: the 32-bit difference stands rather than an invented length.
  if (now_ticks < start_ticks && start_ticks < bios::kTicksPerDay) elapsed += bios::kTicksPerDay;
  return elapsed;
}

// One wait at a time: the start is not kept in the object but read back
// from the control block (deadline - length), so that a poll loop holds no
// tick count in a register and the code around it needs fewer saved
// registers, each one a stack write. No wait of the layer starts while
// another is still being polled.
class Deadline {
 public:
  // Starts the wait now and records start + length in the control block's
  // `deadline`, as the card protocol keeps it.
  DRIVER_INLINE explicit Deadline(uint32_t length_ticks) : length_ticks_(length_ticks) {
    controlBlock().deadline = platform::biosTicks() + length_ticks_;
  }
  // In line: it is half of every turn of a poll loop.
  DRIVER_INLINE bool expired() const {
    return ticksElapsed(controlBlock().deadline - length_ticks_, platform::biosTicks()) >= length_ticks_;
  }

 private:
  uint32_t length_ticks_ = 0;
};

// Pauses for `length_ticks` without touching the card.
void waitTicks(uint32_t length_ticks);

}  // namespace driver
