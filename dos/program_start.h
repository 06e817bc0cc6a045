// Starting a DOS program on the simulated PC from a Linux command line.
//
//   install --pc install/demo/pc.toml [DOS arguments...]
//
// The description comes from --pc or, without it, from the environment
// variable CDROM_DOS_PC. The program's own DOS path (its argv[0] under DOS)
// is [dos] program of the description (default "A:\INSTALL.EXE"), or
// --as A:\INSTALL\INSTALL.EXE. The described PC is built (the program's one
// simulated PC) and its DOS becomes `machine()`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dos/described_pc.h"
#include "support/result.h"

namespace dos {

struct ProgramStart {
  std::unique_ptr<DescribedPc> pc;
  std::vector<std::string> args;  // args[0] is the program's DOS path
  std::vector<char*> argv;        // args as a C argv, ending in null
  int argc() const { return static_cast<int>(args.size()); }
};

// Refused with why: a missing or bad description, or a program path on a
// drive the PC does not have.
support::Result<ProgramStart> startProgram(int argc, char** argv);

}  // namespace dos
