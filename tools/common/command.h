// A command of the tools' command lines: its name, usage and summary for
// --help, the function that serves it, and what it reports back.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

class Session;

struct [[nodiscard]] CommandResult {
  bool ok = true;
  std::string error;  // for standard error when !ok
  bool showUsage = true;  // the command was used wrongly: its usage follows the error
  static CommandResult success() { return {}; }
  // The command was not given as it must be.
  static CommandResult failure(std::string why) { return {false, std::move(why)}; }
  // The command was understood but could not be done.
  static CommandResult notDone(std::string why) { return {false, std::move(why), false}; }
  // The driver refused what the command is for: `what` (e.g. "read") and
  // the status word with its meaning in words.
  static CommandResult refused(const std::string& what, uint16_t status);
};

using Words = std::vector<std::string>;
using CommandFn = CommandResult (*)(Session& session, const Words& args, std::ostream& out);

struct Command {
  const char* name;
  const char* usage;    // arguments, e.g. "CODE [BYTES]"
  const char* summary;  // one line for --help
  CommandFn run;
};

// A line split at blanks.
Words splitWords(const std::string& line);

}  // namespace tools
