// A line typed by a person at the imitated DOS prompt, edited as DOS edits
// a line of buffered input (int 21h 0Ah): characters echoed as they are
// typed; Backspace and Left rub out the last one; Right and F1 bring back
// the next character of the line before (DOS's template), F3 the rest of
// it; Escape drops what was typed (DOS shows "\" and goes on, on a new
// line). Every other key (Up, Down, Home, the other function keys...) does
// nothing, as at a DOS prompt without a command-line editor. Ctrl-D ends the
// input.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "tools/dos_boot/terminal_keys.h"

namespace dosboot {

class DosLineEditor {
 public:
  DosLineEditor(TerminalKeyReader& keys, std::ostream& echo) : keys_(keys), echo_(echo) {}

  // The next line, Enter not included; none at the end of the input (a
  // line typed before Ctrl-D still comes first).
  std::optional<std::string> readLine();

 private:
  void append(std::string& line, char c);

  TerminalKeyReader& keys_;
  std::ostream& echo_;
  std::string template_;  // the line before
  bool ended_ = false;
};

}  // namespace dosboot
