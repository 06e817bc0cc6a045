// The installer's millisecond delay. Tests switch the sleeping off and read
// how long the program asked to wait instead.
#pragma once

#include <cstdint>

namespace dos {

void delay(unsigned delay_ms);

void setDelaySleeps(bool sleeps);
// Total of every delay asked for since the start or the last reset.
uint64_t delayedTotalMs();
void resetDelayedTotal();

}  // namespace dos
