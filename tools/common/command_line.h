// The two ways the tools take commands: all of them as the program's
// arguments, or one a line on standard input.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "tools/common/command.h"

namespace tools {

// Several commands on one command line are separated by their names: each
// argument that `isName` accepts starts a new command (the first always
// does).
std::vector<Words> groupCommands(const Words& arguments, const std::function<bool(const std::string&)>& isName);

struct InputLoop {
  bool interactive = false;  // a person types: a prompt before each line
  std::function<void()> prompt;
  // A script: blank lines are skipped and each other line shown before it runs.
  std::function<void(const std::string& line)> echo;
  // Serves one line; false ends the loop.
  std::function<bool(const std::string& line)> run;
};

// Reads `in` line by line until its end or until a line ends the loop.
void runInputLoop(std::istream& in, const InputLoop& loop);

// Whether the program's standard input is a terminal a person types at.
bool standardInputIsTerminal();

}  // namespace tools
