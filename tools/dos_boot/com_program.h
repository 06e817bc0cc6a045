// A DOS .COM program of our own run after start-up, as DOS would run it: its
// PSP and command tail at a free segment, the file at PSP:0100h, the
// processor in boot mode on the same PC, and the few DOS services such a
// program asks for: character output, opening a device by name (the device
// chain), the IOCTL device information and read (passed to the driver as
// an IOCTL INPUT request), close, and exit. What it prints goes to `out`.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/dos_boot/device_chain.h"

namespace sim {
class Pc;
}

namespace dosboot {

struct ComProgramResult {
  bool ended = false;     // it exited through DOS
  uint8_t exitCode = 0;
  std::string detail;     // how it stopped, when it did not end
};

// `tail` is the command tail as DOS passes it (" /D:NAME").
ComProgramResult runComProgram(sim::Pc& pc, const DeviceChain& chain, const std::vector<uint8_t>& file,
                               const std::string& tail, std::ostream& out);

}  // namespace dosboot
