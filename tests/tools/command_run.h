// One cdrom-sim command run inside the test's own session, with what it
// printed and, when it failed, why.
#pragma once

#include <sstream>
#include <string>

#include "tools/cdrom_sim/commands.h"
#include "tools/common/session.h"

namespace toolstest {

struct CommandRun {
  bool ok;
  std::string out;
  std::string error;
};

inline CommandRun runCommandIn(tools::Session& session, const tools::Words& words) {
  std::ostringstream out;
  tools::CommandResult r = tools::runCommand(session, words, out);
  return CommandRun{r.ok, out.str(), r.error};
}

}  // namespace toolstest
