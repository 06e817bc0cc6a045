/*
 * Measures waits by watching the BIOS tick count change, and gives up when the count stands still
 * for too long.
 */
#include "pmode/bios_ticks.h"

#include "pmode/real_call.h"
#include "protocol/bios_ticks.h"

namespace pmode {
namespace {

constexpr unsigned kMicrosecondsPerTick = 54925;  // 65536 / 1193182 Hz

}  // namespace

uint32_t biosTicks() { return *static_cast<const volatile uint32_t*>(linear(bios::kTickCountAddress)); }

uint32_t ticksFor(unsigned ms) {
  // Rounds up to whole ticks: 55 ms gives 109924 / 54925 = 2.
  const uint32_t t = static_cast<uint32_t>((uint64_t{ms} * 1000 + kMicrosecondsPerTick - 1) / kMicrosecondsPerTick);
  return t == 0 ? 1 : t;
}

void idleLook() {
  RealRegisters r;
  r.eax = 0x0100;
  realInterrupt(0x16, r);
}

bool waitMs(unsigned ms) {
  if (ms == 0) return true;
  uint32_t seen = biosTicks();
  // Counts changes instead of subtracting, so the count's return to zero at midnight passes as one
  // tick.
  for (uint32_t passed = 0, ticks = ticksFor(ms); passed < ticks; ++passed) {
    uint32_t looks = 0;
    while (biosTicks() == seen && looks++ < kLooksPerTick) idleLook();
    if (biosTicks() == seen) return false;
    seen = biosTicks();
  }
  return true;
}

}  // namespace pmode
