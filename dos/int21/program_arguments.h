// The program's own path and its arguments as DOS hands them over: the path
// after the environment strings (DOS 3 and up put it there, behind a word
// count), the arguments in the PSP's command tail at 80h, split at blanks.
#pragma once

#include <string>
#include <vector>

namespace dos {

struct ProgramArguments {
  std::vector<std::string> args;  // args[0] is the program's DOS path ("" before DOS 3)
  std::vector<char*> argv;        // args as a C argv, ending in null
  int argc() const { return static_cast<int>(args.size()); }
};

ProgramArguments programArguments();

}  // namespace dos
