#include "dos/delay.h"

#include <chrono>
#include <thread>

namespace dos {
namespace {

bool delay_sleeps = true;
uint64_t delayed_total_ms = 0;

}  // namespace

void delay(unsigned delay_ms) {
  delayed_total_ms += delay_ms;
  if (delay_sleeps) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
}

void setDelaySleeps(bool sleeps) { delay_sleeps = sleeps; }
uint64_t delayedTotalMs() { return delayed_total_ms; }
void resetDelayedTotal() { delayed_total_ms = 0; }

}  // namespace dos
