// The CD-ROM extension's own interface (int 2Fh, AH = 15h), which programs
// use to find the CD-ROM drives and reach their drivers: the number of
// drives and the first letter, the drives' devices and letters, the drive
// check, the version, absolute sector reads (a write is refused, as the
// disc is read-only) and device requests sent on.
#pragma once

#include <stdint.h>

#include "cdext/resident/frame.h"

namespace cdext {

// Our own question (AX = 15FFh, BX = kOwnQuestion) and its answer in BX, so
// that a second start sees that this program is already there.
constexpr uint16_t kOwnQuestion = 0x5643;
constexpr uint16_t kOwnAnswer = 0x7663;
constexpr uint8_t kOwnFunction = 0xFF;
// 150Ch's answer: version 2.23.
constexpr uint16_t kVersion = 0x0217;

Answer serveExtension(Frame& f);

}  // namespace cdext
