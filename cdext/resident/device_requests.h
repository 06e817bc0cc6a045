// Requests to a CD-ROM driver, as DOS sends them: the request's far address
// in ES:BX to the strategy entry, then the interrupt entry, far calls into
// the driver's segment. The driver serves it on its own stack.
#pragma once

#include <stdint.h>

#include "cdext/resident/state.h"
#include "protocol/far_pointer.h"

namespace cdext {

// Sends the request at `request` (its unit set to the drive's) and answers
// its status word.
uint16_t sendRequest(const Drive& drive, dosdev::FarPtr request);
// READ LONG of `count` cooked sectors from HSG sector `sector` to `to`.
uint16_t readLong(const Drive& drive, uint32_t sector, uint16_t count, dosdev::FarPtr to);
// IOCTL INPUT Media Changed: the media byte (1 not changed, FFh changed,
// 0 don't know; 0 also when the request fails).
uint8_t mediaChanged(const Drive& drive);

}  // namespace cdext
