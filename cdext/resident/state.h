// What stays resident besides the code: the drives the program serves (each
// a unit of a CD-ROM driver, with its letter and what it knows of the disc
// in it), where DOS's swappable data area is, and the sector buffers.
// Filled in by the start-up code, read by the int 2Fh functions.
#pragma once

#include <stdint.h>

#include "protocol/far_pointer.h"


// Where the sector buffers are: two between the resident code and data, any
// more from the end of the resident part on (com.ld).
extern "C" uint8_t cdext_low_buffers[];
extern "C" uint8_t cdext_resident_end[];

namespace cdext {

constexpr uint8_t kMaxDrives = 8;
constexpr uint16_t kSectorBytes = 2048;
constexpr uint8_t kLabelBytes = 11;
constexpr uint8_t kLowBuffers = 2;

struct Volume {
  bool known;              // read since the last media change
  uint32_t rootSector;
  uint32_t rootBytes;
  uint32_t sectors;        // the volume's size
  char label[kLabelBytes]; // blank padded
};

struct Drive {
  dosdev::FarPtr header;   // the driver's device header
  uint16_t strategy;
  uint16_t interrupt;
  uint8_t unit;
  uint8_t letter;          // 0 is A:
  Volume volume;
};

struct Resident {
  dosdev::FarPtr sda;
  uint8_t driveCount;
  Drive drives[kMaxDrives];
  uint8_t bufferCount;     // kLowBuffers of them between the code and the data, the rest behind the data
};

extern Resident g_resident;

// Sector buffer `i`'s 2048 bytes.
inline uint8_t* sectorBuffer(uint8_t i) {
  return i < kLowBuffers ? cdext_low_buffers + static_cast<uint16_t>(i) * kSectorBytes
                         : cdext_resident_end + static_cast<uint16_t>(i - kLowBuffers) * kSectorBytes;
}

// The drive a letter (0 is A:) belongs to, or nullptr.
Drive* driveOfLetter(uint8_t letter);

}  // namespace cdext

// The previous int 2Fh handler (offset, segment), which the entry jumps to.
extern "C" dosdev::FarPtr cdext_prev_int2f;
