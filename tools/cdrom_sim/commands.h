// The commands cdrom-sim serves, one table for all of them. Each group of
// commands lives in a file of its own and contributes its entries here.
#pragma once

#include <ostream>
#include <vector>

#include "tools/common/command.h"

namespace tools {

std::vector<Command> coreCommands();
std::vector<Command> allCommands();

// Runs one command line already split into words; the first word names it.
CommandResult runCommand(Session& session, const Words& words, std::ostream& out);
void printCommandHelp(std::ostream& out);

}  // namespace tools
