// A program started as a shell starts it, for the tests that run the built
// programs and the tools they compare with (support/run_program.h).
#pragma once

#include <string>

#include "support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace test_support {

using support::ProgramRun;

// A command line for /bin/sh, with an optional standard input.
inline ProgramRun runProgram(const std::string& commandLine, const std::string& input = "") {
  return support::runShell(commandLine, input);
}

// Whether `name` is a program on the PATH (the tests that compare with
// genisoimage, isoinfo, cd-info or tmux skip without it).
inline bool haveProgram(const std::string& name) {
  return runProgram("command -v '" + name + "'").exitStatus == 0;
}

// A path shell-quoted for a command line.
inline std::string quoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace test_support
