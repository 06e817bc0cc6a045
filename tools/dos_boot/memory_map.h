// Where start-up puts things in the simulated PC's first megabyte.
//
//   0000:0000  interrupt vectors and the BIOS data area
//   0070:0000  DOS's own code and tables, up to the first free paragraph
//   0A00:0000  the drivers CONFIG.SYS loads, one after the other, each at
//              the paragraph after what the one before kept resident
//   then       the extension program's sector buffers
//   9000:0000  the request packets handed to the drivers (the request
//              client's own area), and the end of memory for all of the above
#pragma once

#include <cstdint>

#include "host/host_driver.h"
#include "host/request_client.h"

namespace dosboot {

constexpr uint16_t kFirstFreeSegment = hostplatform::kDefaultLoadSegment;
constexpr uint16_t kMemoryEndSegment = hostplatform::kClientSegment;
// The extension program reads up to 32 sectors of 2048 bytes at a time.
constexpr uint16_t kSectorBufferParagraphs = 0x1000;
constexpr uint16_t kDriversEndSegment = kMemoryEndSegment - kSectorBufferParagraphs;

}  // namespace dosboot
