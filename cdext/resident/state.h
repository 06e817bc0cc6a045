// What stays resident besides the code: the drives the program serves (each
// a unit of a CD-ROM driver, with its letter and what it knows of the disc
// in it), where DOS's swappable data area is, and the sector buffers.
// Filled in by the start-up code, read by the int 2Fh functions.
#pragma once

#include <stdint.h>

#include "protocol/far_pointer.h"

namespace cdext {

constexpr uint8_t kMaxDrives = 8;
constexpr uint16_t kSectorBytes = 2048;
constexpr uint8_t kLabelBytes = 11;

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
  uint8_t bufferCount;
  uint8_t* buffers;        // bufferCount sectors, behind the resident code
};

extern Resident g_resident;

// The drive a letter (0 is A:) belongs to, or nullptr.
Drive* driveOfLetter(uint8_t letter);

}  // namespace cdext

// The previous int 2Fh handler (offset, segment), which the entry jumps to.
extern "C" dosdev::FarPtr cdext_prev_int2f;
// Where the sector buffers start: the end of the resident code and data.
extern "C" uint8_t cdext_resident_end[];
