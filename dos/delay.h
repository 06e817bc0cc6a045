// The installer's millisecond delay. The simulated PC's virtual time moves on
// by the delay, so the devices on its bus see the wait; tests switch the
// real sleeping off and read how long the program asked to wait instead.
#pragma once

#include <cstdint>

namespace dos {

void delay(unsigned delay_ms);

void setDelaySleeps(bool sleeps);
// Total of every delay asked for since the start or the last reset.
uint64_t delayedTotalMs();
void resetDelayedTotal();

}  // namespace dos
