// A disc as the drive sees it: its tracks, lead-out and catalogue number,
// and the content of each sector of the program area.
//
// Addresses are absolute frame numbers from 00:00:00 (75 frames a second),
// so the first track of a normal disc starts at frame 150 (00:02:00).
// ISO images, CUE/BIN sheets and generated discs all implement this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/cd_format.h"

namespace sim {

using cd::kCookedSectorBytes;
using cd::kFramesPerMinute;
using cd::kFramesPerSecond;
using cd::kProgramStartFrame;
using cd::kRawSectorBytes;

// Frames from 00:00:00 to the last address, 99:59:74.
constexpr uint32_t kAddressableFrames = cd::kMinutesLimit * kFramesPerMinute;

// An audio sector is 1/75 s of CD-DA: 588 stereo pairs of 16-bit samples at
// 44.1 kHz, little-endian, the left sample of each pair first.
constexpr uint32_t kSamplesPerFrame = kRawSectorBytes / 4;

struct Track {
  uint8_t number = 1;          // 1..99
  uint8_t controlAdr = 0x41;   // Q-channel CONTROL (high nibble) and ADR 1; 0x4x = data track
  uint32_t index0Frame = 0;    // absolute frame of INDEX 00 (start of the pregap); == index1Frame without one
  uint32_t index1Frame = kProgramStartFrame;  // absolute frame of INDEX 01, the track's start in the table of contents
  bool audio() const { return (controlAdr & 0x40) == 0; }
  std::string isrc;            // 12 characters, empty when none
};

enum class SectorKind {
  mode1,      // data: 2048 user bytes
  audio,      // 2352 bytes of 16-bit stereo samples
  pregap,     // silence or empty data before INDEX 01
  leadOut,    // past the end of the program area
};

class Disc {
 public:
  virtual ~Disc() = default;
  virtual const std::vector<Track>& tracks() const = 0;
  virtual uint32_t leadOutFrame() const = 0;       // absolute frame where the lead-out starts
  virtual std::string catalog() const { return {}; }  // 13-digit media catalogue number, empty when none
  // Disc type byte of the 0xA0 lead-in record (PSEC): 0x00 CD-DA / CD-ROM, 0x10 CD-I, 0x20 XA.
  virtual uint8_t discType() const { return 0x00; }
  // The 2352 bytes of the sector at an absolute frame, as the drive reads it
  // off the disc: for a data sector the whole Mode 1 sector with sync, header,
  // user data, EDC and ECC; for an audio sector the samples.
  virtual SectorKind readSector(uint32_t frame, uint8_t* raw2352) const = 0;
  // Only the 2048 user bytes of a data sector (bytes 16..2063 of the raw
  // sector), which is all a cooked read needs; images that hold cooked data
  // override it to skip building the EDC and parity.
  virtual SectorKind readUserData(uint32_t frame, uint8_t* user2048) const;
  // Where the image already holds a Mode 1 data sector's bytes as the drive
  // reads them (its 2048 user bytes; all 2352 bytes of the raw sector), a
  // pointer to them that stays good as long as the disc: the drive then
  // hands them to the host without a copy of its own. Null for any other
  // sector, and for images that must make or copy the bytes.
  virtual const uint8_t* userDataView(uint32_t /*frame*/) const { return nullptr; }
  virtual const uint8_t* rawSectorView(uint32_t /*frame*/) const { return nullptr; }
  virtual std::string description() const { return {}; }

  // The track holding an absolute frame (pregaps belong to their track).
  const Track* trackAt(uint32_t frame) const;
};

}  // namespace sim
