// The millisecond delay under DOS: whole ticks of the BIOS count at
// 0040:006C (about 55 ms each), so a short delay rounds up to one tick. A
// PC whose timer does not run would hold the wait for ever; the wait gives
// up after as many looks at the count as a tick could ever need.
#include "dos/delay.h"

#include "pmode/real_call.h"

namespace dos {
namespace {

constexpr uint32_t kBiosTickAddress = 0x46C;
constexpr unsigned kMicrosecondsPerTick = 54925;  // 65536 / 1193182 Hz
// Looks at the count allowed for one tick; each costs an int 16h call,
// far more than a microsecond even on the fastest PC of the time.
constexpr uint32_t kLooksPerTick = 200000;

uint64_t delayed_total_ms = 0;

uint32_t biosTicks() { return *static_cast<const volatile uint32_t*>(pmode::linear(kBiosTickAddress)); }

// Something harmless and slow to do between looks: ask the keyboard
// whether a key waits, which also lets DOS and the BIOS see the program idle.
void idle() {
  pmode::RealRegisters r;
  r.eax = 0x0100;
  pmode::realInterrupt(0x16, r);
}

}  // namespace

void delay(unsigned delay_ms) {
  delayed_total_ms += delay_ms;
  if (delay_ms == 0) return;
  const uint32_t ticks = static_cast<uint32_t>((uint64_t{delay_ms} * 1000 + kMicrosecondsPerTick - 1) / kMicrosecondsPerTick);
  uint32_t seen = biosTicks();
  for (uint32_t passed = 0; passed < ticks; ++passed) {
    uint32_t looks = 0;
    while (biosTicks() == seen && looks < kLooksPerTick) {
      idle();
      ++looks;
    }
    if (looks >= kLooksPerTick) return;  // the timer stands still
    seen = biosTicks();
  }
}

// Real time is the only time under DOS: the delay always waits.
void setDelaySleeps(bool) {}
uint64_t delayedTotalMs() { return delayed_total_ms; }
void resetDelayedTotal() { delayed_total_ms = 0; }

}  // namespace dos
