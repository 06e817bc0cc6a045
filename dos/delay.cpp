#include "dos/delay.h"

#include <chrono>
#include <thread>

#include "dos/machine.h"
#include "sim/pc/clock.h"

namespace dos {
namespace {

bool delay_sleeps = true;
uint64_t delayed_total_ms = 0;

}  // namespace

void delay(unsigned delay_ms) {
  delayed_total_ms += delay_ms;
  machine().clock().advance(uint64_t{delay_ms} * 1'000'000);
  if (delay_sleeps) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
}

void setDelaySleeps(bool sleeps) { delay_sleeps = sleeps; }
uint64_t delayedTotalMs() { return delayed_total_ms; }
void resetDelayedTotal() { delayed_total_ms = 0; }

}  // namespace dos
