// Reading a disc's sectors for DOS: READ LONG through the drive's driver,
// and when the driver answers an error, DOS's critical error handler asked
// (int 2Fh 1206h, so int 24h: "Not ready reading drive D", Abort, Retry,
// Fail); Retry reads again, Fail gives DOS the error, Abort never returns.
// The sector cache keeps the last sectors read one by one.
#pragma once

#include <stdint.h>

#include "cdext/resident/state.h"
#include "protocol/far_pointer.h"

namespace cdext {

constexpr uint8_t kMaxBuffers = 28;

// 0, or DOS's error for the read that failed.
uint16_t readSectors(Drive& drive, uint32_t sector, uint16_t count, dosdev::FarPtr to);
// The sector's bytes from the cache (read on a miss), or nullptr with
// `error` set.
const uint8_t* cachedSector(Drive& drive, uint32_t sector, uint16_t& error);
// Asks DOS's critical error handler about the device's error code; its
// answer (dosdev::CriticalAnswer).
uint8_t criticalError(const Drive& drive, uint8_t device_error);
// Empties the cache of the drive's sectors (a new disc).
void forgetSectors(const Drive& drive);

}  // namespace cdext
