// The CD's own units, the same on the disc, in the drive and in the driver:
// frames of 1/75 second (one sector each), minute:second:frame times in
// packed BCD (tens in the high nibble, units in the low one), where the
// program area starts, and the bytes of a sector (ECMA-130).
//
// Freestanding: the driver's real-mode build includes it.
#pragma once

#include <stdint.h>

namespace cd {

constexpr uint32_t kFramesPerSecond = 75;
constexpr uint32_t kSecondsPerMinute = 60;
constexpr uint32_t kFramesPerMinute = kSecondsPerMinute * kFramesPerSecond;
// Minutes are two BCD digits: 99:59:74 is the last address there is.
constexpr uint32_t kMinutesLimit = 100;
// Track numbers are two BCD digits as well.
constexpr uint32_t kTracksLimit = 100;

// 00:02:00, the end of the pause ahead of the first track: HSG sector 0,
// and where the first track of a disc begins unless it has a longer pregap.
constexpr uint32_t kProgramStartFrame = 2 * kFramesPerSecond;

// A raw sector is the whole 2352 bytes, from its 12-byte sync field (00h,
// ten FFh, 00h) on; a cooked one is the 2048 user bytes of a Mode 1 sector.
constexpr uint32_t kRawSectorBytes = 2352;
constexpr uint32_t kSyncBytes = 12;
constexpr uint32_t kCookedSectorBytes = 2048;

// Pre: value < 100.
constexpr uint8_t toBcd(uint32_t value) { return static_cast<uint8_t>((value / 10) * 16 + value % 10); }
// Nibbles above 9 are not checked here.
constexpr uint8_t fromBcd(uint8_t bcd) { return static_cast<uint8_t>((bcd >> 4) * 10 + (bcd & 0x0F)); }

}  // namespace cd
