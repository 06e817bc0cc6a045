// The header of a DOS EXE file (the "MZ" header the DOS linker writes), as
// DOS reads it to load a program or an EXE-format device driver: the load
// module's size, the header's own size, and the segment fix-ups, each a
// far pointer into the load module to a word that gets the load segment
// added. Little-endian, as in the file.
//
// Freestanding, like the rest of protocol/.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace dosdev {

struct __attribute__((packed)) ExeHeader {
  uint8_t signature[2];         // 00h "MZ" (or "ZM")
  uint16_t bytesInLastPage;     // 02h 0: the last 512-byte page is whole
  uint16_t pages;               // 04h of 512 bytes, the header included
  uint16_t relocations;         // 06h entries in the relocation table
  uint16_t headerParagraphs;    // 08h the header's size in 16-byte paragraphs
  uint16_t minExtraParagraphs;  // 0Ah
  uint16_t maxExtraParagraphs;  // 0Ch
  uint16_t initialSs;           // 0Eh
  uint16_t initialSp;           // 10h
  uint16_t checksum;            // 12h
  uint16_t initialIp;           // 14h
  uint16_t initialCs;           // 16h
  uint16_t relocationTable;     // 18h its offset in the file
  uint16_t overlay;             // 1Ah
};
static_assert(offsetof(ExeHeader, bytesInLastPage) == 0x02, "bytes in the last page at 02h");
static_assert(offsetof(ExeHeader, pages) == 0x04, "pages at 04h");
static_assert(offsetof(ExeHeader, relocations) == 0x06, "relocation count at 06h");
static_assert(offsetof(ExeHeader, headerParagraphs) == 0x08, "header paragraphs at 08h");
static_assert(offsetof(ExeHeader, relocationTable) == 0x18, "relocation table offset at 18h");
static_assert(sizeof(ExeHeader) == 0x1C, "the fixed part of an EXE header is 1Ch bytes");

// One entry of the relocation table: where in the load module a segment
// word lies.
struct __attribute__((packed)) ExeRelocation {
  uint16_t offset;
  uint16_t segment;
};
static_assert(sizeof(ExeRelocation) == 4, "a relocation is a far pointer");

constexpr uint32_t kExePageBytes = 512;

}  // namespace dosdev
