// Reading DOS's memory as a real-mode program does: bytes, words and far
// pointers at segment:offset addresses in the first megabyte of the PC the
// installer runs on (`machine()`), and the tables DOS keeps there located
// through the list of lists, as the running DOS version lays them out.
#pragma once

#include <cstdint>

#include "dos/far_address.h"

namespace dos {

uint8_t peekByte(FarAddress at);
uint16_t peekWord(FarAddress at);
// An offset word followed by a segment word, as DOS stores a far pointer.
FarAddress peekFarPointer(FarAddress at);

// `count_bytes` bytes at `at` seen in place, or null when they would run
// past the top of the first megabyte (DOS would read wrapped-round memory).
uint8_t* farBytes(FarAddress at, uint32_t count_bytes);

// What the list of lists says of the current directory structures: where
// their array lies, how many entries LASTDRIVE gives it and how far apart
// they are. Absent before DOS 3, where there is no such array.
struct CdsTable {
  bool present = false;
  FarAddress array{};  // FFFF:FFFF when DOS says it has none
  uint8_t lastdrive_count = 0;
  uint16_t entry_bytes = 0;
};
CdsTable readCdsTable();

}  // namespace dos
