// The millisecond delay under DOS: whole ticks of the BIOS count (see
// pmode/bios_ticks.h), so a short delay rounds up to one tick, and a timer
// that stands still ends the wait.
#include "dos/delay.h"

#include "pmode/bios_ticks.h"

namespace dos {
namespace {

uint64_t delayed_total_ms = 0;

}  // namespace

void delay(unsigned delay_ms) {
  delayed_total_ms += delay_ms;
  (void)pmode::waitMs(delay_ms);
}

// Real time is the only time under DOS: the delay always waits.
void setDelaySleeps(bool) {}
uint64_t delayedTotalMs() { return delayed_total_ms; }
void resetDelayedTotal() { delayed_total_ms = 0; }

}  // namespace dos
