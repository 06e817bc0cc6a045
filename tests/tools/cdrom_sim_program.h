// Runs the built cdrom-sim (or dos-boot) as a person's shell would: arguments, a script on
// standard input, and what came back on both outputs with the exit status.
#pragma once

#include <string>

#include "tests/support/run_program.h"

namespace toolstest {

using test_support::ProgramRun;

// A built program of this tree (its path under the build folder) with
// `args` shell-quoted as they would be typed.
inline ProgramRun runBuiltProgram(const std::string& program, const std::string& args, const std::string& input = "") {
  return test_support::runProgram(std::string(CDROM_BINARY_DIR) + "/" + program + " " + args, input);
}

inline ProgramRun cdromSim(const std::string& args, const std::string& input = "") {
  return runBuiltProgram("tools/cdrom-sim", args, input);
}

}  // namespace toolstest
