// One DEVICE= line carried out as DOS carries it out: the driver file placed
// at the next free paragraph, its INIT request sent with the text after
// DEVICE= (the path and the driver's switches, ended by CR LF), and the
// break address it answers deciding how much of it stays. A break address
// at the driver's own start means the driver does not stay: DOS drops it
// and the next driver goes where it was.
//
// Every driver runs on the emulated processor, which offers the DOS console
// (int 21h function 02h) and nothing else of DOS or a BIOS: a driver that
// asks for anything more (a memory manager's int 15h or 2Fh, DOS's version
// through int 21h function 30h) is stopped there and not installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/binary_driver.h"

namespace sim {
class Pc;
}

namespace dosboot {

struct [[nodiscard]] DeviceLoad {
  enum class Outcome {
    installed,   // the driver stays, up to its break address
    dropped,     // its INIT kept nothing
    stopped,     // the processor stopped inside it
    notADriver,  // refused before it ran (driver_file.h)
    noRoom,      // it does not fit, or asks to keep memory that is not there
  };
  Outcome outcome = Outcome::notADriver;
  std::string report;  // what it printed during INIT
  std::string why;     // for a person, when it is not installed
  uint16_t segment = 0;
  uint16_t endSegment = 0;  // installed: the first paragraph after it
  std::unique_ptr<hostplatform::BinaryDriver> driver;  // installed only
};

// Loads `file` at `segment`; the driver and what it keeps must end at or
// before `endSegment`.
DeviceLoad loadDevice(sim::Pc& pc, const std::vector<uint8_t>& file, const std::string& deviceText,
                      uint16_t segment, uint16_t endSegment);

}  // namespace dosboot
