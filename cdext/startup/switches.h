// VELCDX.COM's command line, from the PSP's command tail:
//
//   VELCDX /D:NAME [/D:NAME ...] [/L:X] [/M:N] [/V] [/E] [/K] [/S]
//
// /D: a CD-ROM driver's device name (each of its units gets a letter), /L:
// the first letter, /M: the number of 2048-byte sector buffers, /V a report
// of what was taken; /E, /K and /S are taken and passed over.
#pragma once

#include <stdint.h>

namespace cdext {

constexpr uint8_t kMaxDriverNames = 8;
constexpr uint8_t kDefaultBuffers = 2;

struct Switches {
  char names[kMaxDriverNames][9];
  uint8_t nameCount;
  char firstLetter;  // 0: the first free one
  uint8_t buffers;
  bool verbose;
};

// false for a switch it does not know or a value it cannot use.
bool readSwitches(const uint8_t* tail, Switches& switches);

}  // namespace cdext
