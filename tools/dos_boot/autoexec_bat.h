// AUTOEXEC.BAT as COMMAND.COM runs it at start-up, as far as start-up here
// needs it: echo on and off ("@" in front of a line, ECHO), labels and GOTO,
// %NAME% from the environment (DOS 6 puts the chosen CONFIG.SYS block in
// CONFIG), SET and PATH, LH/LOADHIGH with their switches in front of a
// program. COMMAND.COM's other built-in commands are passed over; every
// other command starts a program, which the caller may recognise by name.
// The text ends at a Ctrl-Z.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dosboot {

struct BatchStep {
  enum class Kind { show, program };
  Kind kind = Kind::show;
  int line = 0;           // in the file, from 1
  std::string text;       // show: one line of the screen
  std::string program;    // program: as typed, with its path when it has one
  std::string arguments;  // program: the rest of the line
  std::string path;       // program: PATH at that moment, where COMMAND.COM looks for it
};

using Environment = std::map<std::string, std::string>;  // names in upper case

// The prompt COMMAND.COM shows before an echoed line ($P$G on C:\).
constexpr const char* kBootPrompt = "C:\\>";

std::vector<BatchStep> runBatch(std::string_view text, Environment environment);

// Whether `program` as typed names the file `fileName`: the same file name
// in any case, or that name without its extension, in any directory.
bool namesProgram(const std::string& program, const std::string& fileName);

}  // namespace dosboot
