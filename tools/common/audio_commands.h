// cdrom-sim's audio CD player: the table of contents, play, pause, resume
// and stop, the drive's door, lock and volume, the catalogue number, and the
// outside world (virtual time passing, a person changing the disc). Every
// command goes through the driver's requests, prints the status word of its
// main request (`status=0xNNNN`) and then a readable answer. A command for
// the disc's contents (toc, upc, play) that the driver refuses fails, its
// error giving the status in words.
#pragma once

#include <vector>

#include "tools/common/command.h"

namespace tools {

std::vector<Command> audioCommands();

}  // namespace tools
