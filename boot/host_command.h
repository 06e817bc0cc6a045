// A host program run to its end without a shell (mtools, mkfs.fat): the
// words are its arguments as they are, so no file name is ever parsed.
#pragma once

#include <string>
#include <vector>

namespace boot {

struct CommandResult {
  int exit_code = -1;  // -1: it could not be started, or did not exit
  std::string output;  // standard output and error, together
  bool ok() const { return exit_code == 0; }
};

// Its standard input is empty (/dev/null).
CommandResult runCommand(const std::vector<std::string>& words);

}  // namespace boot
