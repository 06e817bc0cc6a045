// DOS's list of lists (the "SYSVARS" block whose address function 52h
// returns) and the array of current directory structures, laid out in
// simulated memory the way each DOS version lays them out.
//
// Only what programs of the era read through these tables is filled in: the
// far pointer to the CDS array, the LASTDRIVE byte, the number of block
// devices, and per drive its current path, flags and backslash offset.
//   DOS 3.0:       CDS pointer at 17h, LASTDRIVE at 1Bh, 81-byte entries
//   DOS 3.1 - 3.x: CDS pointer at 16h, LASTDRIVE at 21h, 81-byte entries
//   DOS 4 and up:  CDS pointer at 16h, LASTDRIVE at 21h, 88-byte entries
// DOS 2 has no CDS; its list of lists is left without one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dos/far_address.h"
#include "dos/pc_description.h"

namespace sim {
class Memory;
}

namespace dos {

// Where this layer places the tables; any free paragraph-aligned spot would do.
constexpr FarAddress kListOfListsAddress{0x0026, 0x0116};
constexpr FarAddress kCdsArrayAddress{0x0000, 0x0250};

// Offsets inside one CDS entry, the same in every version that has one.
constexpr uint16_t kCdsPathOffset = 0x00;  // 67 bytes, "C:\DOS" and NUL
constexpr uint16_t kCdsPathBytes = 67;
constexpr uint16_t kCdsFlagsOffset = 0x43;
constexpr uint16_t kCdsDpbOffset = 0x45;
constexpr uint16_t kCdsBackslashOffset = 0x4F;

// Bits of the CDS flags word.
constexpr uint16_t kCdsPhysical = 0x4000;
constexpr uint16_t kCdsNetwork = 0x8000;

struct SysvarsLayout {
  FarAddress list_of_lists = kListOfListsAddress;
  bool has_cds = false;
  uint16_t cds_pointer_offset = 0x16;  // inside the list of lists
  uint16_t lastdrive_offset = 0x21;
  uint16_t cds_entry_bytes = 88;
  FarAddress cds_array = kCdsArrayAddress;
};

SysvarsLayout sysvarsLayoutFor(DosVersion version);

// Writes the list of lists and the CDS array for `pc` into memory; each
// drive's current path ("C:\DOS") is taken from `current_paths`.
void writeSysvars(sim::Memory& memory, const SysvarsLayout& layout, const PcDescription& pc,
                  const std::array<std::string, 26>& current_paths);

}  // namespace dos
