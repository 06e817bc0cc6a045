// DOS's list of lists (the "SYSVARS" block whose address function 52h
// returns) and the array of current directory structures, written into
// simulated memory the way each DOS version lays them out
// (dos/sysvars_layout.h).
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

#include "dos/pc_description.h"
#include "dos/sysvars_layout.h"

namespace sim {
class Memory;
}

namespace dos {

// Writes the list of lists and the CDS array for `pc` into memory; each
// drive's current path ("C:\DOS") is taken from `current_paths`.
void writeSysvars(sim::Memory& memory, const SysvarsLayout& layout, const PcDescription& pc,
                  const std::array<std::string, 26>& current_paths);

}  // namespace dos
