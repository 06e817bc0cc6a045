// Drive faults named on the cdrom-sim command line: --fault NAME[=VALUE].
#pragma once

#include <ostream>
#include <string>

#include "sim/devices/cd_drive_faults.h"
#include "support/result.h"

namespace tools {

// A failure that says why for a name or value it does not know.
support::Result<void> applyFault(const std::string& option, sim::DriveFaults& faults);
void printFaultHelp(std::ostream& out);

}  // namespace tools
