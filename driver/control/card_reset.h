// Resetting the drive and finding out how its interface card is reached.
//
// A write of 00h to the status register resets the drive; a present card
// then reads DEh there (both status bits set: nothing waiting, no data).
// The card answers either at its own ports ("S-Mode", direct access) or
// through an index register and a window in one of two index layouts
// ("P-Mode"); detection tries the three in turn and keeps the first that
// shows the signature.
#pragma once

#include <stdint.h>

namespace driver {

// Reset write, then a fixed 15-tick settle; the drive is not checked.
void resetDrive();

// Leaves the block in the access mode that answered. False when no card
// answered; the block is then left in indexed access, second layout.
[[nodiscard]] bool detectInterface();

}  // namespace driver
