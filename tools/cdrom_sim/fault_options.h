// Drive faults named on the cdrom-sim command line: --fault NAME[=VALUE].
#pragma once

#include <ostream>
#include <string>

#include "sim/devices/cd_drive_faults.h"

namespace tools {

// False, with the reason in `error`, for a name or value it does not know.
bool applyFault(const std::string& option, sim::DriveFaults& faults, std::string& error);
void printFaultHelp(std::ostream& out);

}  // namespace tools
