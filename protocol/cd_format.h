// The CD's own units, the same on the disc, in the drive and in the driver:
// frames of 1/75 second (one sector each), minute:second:frame times in
// packed BCD (tens in the high nibble, units in the low one), where the
// program area starts, and the bytes of a sector (ECMA-130); `cd::Msf`, the
// one CD time type with its conversions, which every room uses.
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

// A time on the disc, minute:second:frame, and its other forms: the
// absolute frame count from 00:00:00, the HSG sector (frames from 00:02:00),
// the Red Book double word of request fields and control blocks (byte 0
// frame, byte 1 second, byte 2 minute, byte 3 the minute's bits 8-15), and
// three packed BCD bytes as the drive, the Q channel and a sector header
// carry them. Seconds and frames are taken as they are, without a range
// check: a second of 60 or more simply adds.
struct Msf {
  uint32_t minute;  // 0-99 on a disc; a Red Book field holds its low 16 bits
  uint8_t second;
  uint8_t frame;

  static constexpr Msf fromFrames(uint32_t frames) {
    const uint32_t inMinute = frames % kFramesPerMinute;
    return Msf{frames / kFramesPerMinute, static_cast<uint8_t>(inMinute / kFramesPerSecond),
               static_cast<uint8_t>(inMinute % kFramesPerSecond)};
  }
  static constexpr Msf fromHsg(uint32_t hsg) { return fromFrames(hsg + kProgramStartFrame); }
  // The minute from byte 2 alone.
  static constexpr Msf fromRedBook(uint32_t redBook) {
    return Msf{redBook >> 16 & 0xFF, static_cast<uint8_t>(redBook >> 8), static_cast<uint8_t>(redBook)};
  }
  // Each byte as fromBcd takes it.
  static constexpr Msf fromBcd(uint8_t minute, uint8_t second, uint8_t frame) {
    return Msf{cd::fromBcd(minute), cd::fromBcd(second), cd::fromBcd(frame)};
  }

  constexpr uint32_t frames() const { return (minute * kSecondsPerMinute + second) * kFramesPerSecond + frame; }
  constexpr uint32_t hsg() const { return frames() - kProgramStartFrame; }  // wraps below 00:02:00
  constexpr uint32_t redBook() const {
    return minute << 16 | static_cast<uint32_t>(second) << 8 | frame;
  }
  // Pre: minute < 100, second < 60, frame < 75.
  constexpr void toBcd(uint8_t* out) const {
    out[0] = cd::toBcd(minute);
    out[1] = cd::toBcd(second);
    out[2] = cd::toBcd(frame);
  }
};

}  // namespace cd
