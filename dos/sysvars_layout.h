// Where each DOS version keeps what programs read through the list of lists
// (the far pointer to the current directory structures and the LASTDRIVE
// byte), how long a CDS entry is, and the offsets inside one. The
// simulated DOS lays its tables out by it, and the installer reads them by
// it under either DOS.
#pragma once

#include <stdint.h>

#include "dos/dos_calls.h"
#include "dos/far_address.h"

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

}  // namespace dos
