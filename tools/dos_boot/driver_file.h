// A device driver file as DOS loads it from a DEVICE= line: a flat file
// (its first byte the device header) copied as it is, or an EXE-format file
// whose load module DOS copies and whose references to its own segments it
// fixes up with the load segment (the device header is then the first byte
// of the load module). The EXE header is the one of the DOS linker:
// "MZ", the length in 512-byte pages, the relocation table.
//
// DOS itself checks nothing more and simply calls the driver; a file that
// cannot hold a device header, or whose header sends DOS outside the file,
// is refused here instead, with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/result.h"

namespace dosboot {

struct DriverImageFile {
  std::vector<uint8_t> bytes;  // what goes into memory at the load segment
  bool exe = false;
};

// The file made ready to load, or why it is no device driver.
support::Result<DriverImageFile> driverImage(const std::vector<uint8_t>& file, uint16_t loadSegment);

}  // namespace dosboot
