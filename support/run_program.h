// A host program run to its end: started from its words (the first looked
// up on the PATH, the others its arguments as they are, so no file name is
// ever parsed) or from a command line for /bin/sh; given a standard input,
// and what came back on both outputs, its exit status and its processor time.
#pragma once

#include <string>
#include <vector>

namespace support {

struct ProgramRun {
  int exitStatus = -1;    // -1: it did not start, or did not end by exiting
  std::string out, err;   // standard output and standard error
  double cpuSeconds = 0;  // its user and system time
  bool ok() const { return exitStatus == 0; }
  // What it said on both outputs, for one line of a message: without the
  // line ends at the end.
  std::string said() const;
};

// Its standard input is `input` (empty: end of file at once, so a program
// that would ask a person does not wait). The outputs go to files of the
// run's own that are read at its end: a pipe left unread could stall a
// chatty program.
ProgramRun runProgram(const std::vector<std::string>& words, const std::string& input = "");

// The same for `/bin/sh -c commandLine`.
ProgramRun runShell(const std::string& commandLine, const std::string& input = "");

}  // namespace support
