// Time under DOS as our protected-mode programs keep it: whole ticks of the
// BIOS count at 0040:006C, about 55 ms each, so a wait of a few
// milliseconds takes one tick. A PC whose timer does not run would hold a
// wait for ever, so each wait gives up after as many looks at the count as
// a tick could ever need; each look is an int 16h call, which also lets DOS
// and the BIOS see the program idle.
#pragma once

#include <stdint.h>

namespace pmode {

// Looks at the count allowed for one tick before the timer is taken to
// stand still: each costs an int 16h call, far more than a microsecond even
// on the fastest PC of the time.
constexpr uint32_t kLooksPerTick = 200000;

uint32_t biosTicks();
// The ticks that cover `ms` milliseconds, rounded up; at least one.
uint32_t ticksFor(unsigned ms);
// Asks the keyboard whether a key waits, without taking it: something
// harmless and slow to do between looks at the count.
void idleLook();
// Waits until `ms` milliseconds' worth of ticks have passed (none for 0);
// false when the timer stood still.
bool waitMs(unsigned ms);

}  // namespace pmode
