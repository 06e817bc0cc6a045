// The disc's ISO 9660 file system as DOS is shown it: the primary volume
// descriptor (root directory, volume label, size) read again after a media
// change, directories walked record by record through the sector cache,
// each entry with its DOS name (dos_names.h), attributes, date and size
// (a file in several extents is one entry, its size their sum; associated
// files are passed over; the existence bit gives the hidden attribute),
// and paths resolved from the root, with a few resolved directories kept.
// Rock Ridge and Joliet are not read.
#pragma once

#include <stdint.h>

#include "cdext/resident/dos_names.h"
#include "cdext/resident/state.h"

namespace cdext {

struct Entry {
  char name[kNameBytes];
  uint8_t attributes;
  uint16_t time, date;
  uint32_t sector;        // the first extent
  uint32_t bytes;         // all extents
  uint32_t recordSector;  // where the first extent's record is
  uint16_t recordOffset;
  bool multiExtent;
};

// A place in a directory: its first sector and size, the next record's.
struct DirectoryCursor {
  uint32_t first;
  uint32_t bytes;
  uint16_t sectorIndex;
  uint16_t offset;
};

// 0 when the drive's volume is known (read again when the driver reports a
// media change), else DOS's error.
uint16_t checkVolume(Drive& drive);
// The cursor at the start of the directory whose first sector is `first`
// (its size from its own "." record).
uint16_t openDirectory(Drive& drive, uint32_t first, DirectoryCursor& cursor);
// The next entry, 0; dosErrorNoMoreFiles at the end; or a read's error.
uint16_t nextEntry(Drive& drive, DirectoryCursor& cursor, Entry& entry);
// `path` from the root's backslash on ("\", "\DIR\FILE.TXT").
uint16_t resolvePath(Drive& drive, const char* path, uint8_t length, Entry& entry);
// Forgets the drive's resolved directories (a new disc).
void forgetDirectories(const Drive& drive);

// Little-endian fields of a record.
inline uint32_t le32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace cdext
