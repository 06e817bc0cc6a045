// Runs the built cdrom-sim (or dos-boot) as a person's shell would: arguments, a script on
// standard input, and what came back on both outputs with the exit code.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace toolstest {

struct SimRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A built program of this tree (its path under the build folder) with
// `args` shell-quoted as they would be typed.
inline SimRun runBuiltProgram(const std::string& program, const std::string& args, const std::string& input = "") {
  // Tests run in parallel processes: every run gets files of its own.
  static int runs = 0;
  std::string stem = ::testing::TempDir() + "cdrom_sim_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
  std::string in = stem + ".in", out = stem + ".out", err = stem + ".err";
  std::ofstream(in) << input;
  std::string cmd = std::string(CDROM_BINARY_DIR) + "/" + program + " " + args + " <" + in + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  SimRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = fileText(out);
  r.err = fileText(err);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

inline SimRun cdromSim(const std::string& args, const std::string& input = "") {
  return runBuiltProgram("tools/cdrom-sim", args, input);
}

}  // namespace toolstest
