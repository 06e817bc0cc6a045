// Runs the built cdrom-sim (or dos-boot) as a person's shell would: arguments, a script on
// standard input, and what came back on both outputs with the exit code.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratch_folder.h"

namespace toolstest {

struct SimRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A built program of this tree (its path under the build folder) with
// `args` shell-quoted as they would be typed.
inline SimRun runBuiltProgram(const std::string& program, const std::string& args, const std::string& input = "") {
  // Tests run in parallel processes: every run gets files of its own.
  test_support::ScratchFolder files("program-run");
  const std::string in = files.writeText("in", input), out = files.file("out"), err = files.file("err");
  std::string cmd = std::string(CDROM_BINARY_DIR) + "/" + program + " " + args + " <" + in + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  SimRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = test_support::readFile(out);
  r.err = test_support::readFile(err);
  return r;
}

inline SimRun cdromSim(const std::string& args, const std::string& input = "") {
  return runBuiltProgram("tools/cdrom-sim", args, input);
}

}  // namespace toolstest
