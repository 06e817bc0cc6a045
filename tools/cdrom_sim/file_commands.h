// cdrom-sim's view of the disc as the DOS CD-ROM extension program has it:
// sector reads, seeks and prefetches by request, and the files of an
// ISO 9660 disc listed and printed through READ LONG requests alone.
#pragma once

#include <vector>

#include "tools/cdrom_sim/commands.h"

namespace tools {

std::vector<Command> fileCommands();

}  // namespace tools
