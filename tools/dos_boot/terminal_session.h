// The terminal a person runs dos-boot at (--dos, or the imitated prompt):
// its input taken key by key without the terminal's own echo or line editing
// (DOS echoes and edits), and the PC's text screen shown on it. The
// terminal's settings come back when the session ends, and when a signal
// ends the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dosboot {

class TerminalSession {
 public:
  TerminalSession();  // standard input must be a terminal
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // A byte typed, waiting at most timeoutMs (-1: until one comes); -1 when
  // none came, or the terminal is gone.
  int readByte(int timeoutMs);

  // The screen's lines from the top, the cursor where DOS has it.
  static void show(const std::vector<std::string>& lines, int cursorRow, int cursorColumn, std::ostream& out);
};

}  // namespace dosboot
