// The terminal a person runs dos-boot at (--dos, or the imitated prompt):
// its input taken key by key without the terminal's own echo or line
// editing (DOS echoes and edits). Under --dos the PC's screen is on the
// terminal's alternate screen, so that what the terminal showed before, and
// its scrollback, are left alone. The terminal's settings (and the normal
// screen, colours and cursor) come back when the session ends, and when a
// signal ends the program.
//
// Under --dos Ctrl-C is DOS's: the first press reaches DOS as the key at its
// next look at the keyboard; a second before DOS has taken the first asks
// the run to stop (what DOS wrote is still copied back); a third ends the
// program at once. At the imitated prompt Ctrl-C ends the program.
#pragma once

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

namespace dosboot {

class TerminalSession {
 public:
  // Standard input must be a terminal. With a screen: the alternate screen
  // there, and Ctrl-C for DOS.
  TerminalSession() : TerminalSession(nullptr) {}
  explicit TerminalSession(std::ostream& screen) : TerminalSession(&screen) {}
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession() { end(); }
  // The terminal as it was (earlier than the destructor: before messages).
  void end();

  // A byte typed, waiting at most timeoutMs (-1: until one comes); -1 when
  // none came, or the terminal is gone.
  int readByte(int timeoutMs);

  // Whether Ctrl-C was pressed since the last call (DOS is to get it).
  static bool takeCtrlC();
  // Whether a Ctrl-C waits for DOS to take it.
  static bool ctrlCPending();
  // Set once the person has asked the run to stop (Ctrl-C twice).
  static const volatile std::sig_atomic_t* stopRequest();

  // A line typed at a one-line prompt on the screen's last row: printable
  // characters, Backspace, Enter to take it; none when Esc or Ctrl-D
  // dropped it.
  std::optional<std::string> promptLine(const std::string& prompt, int row);
  // Says `message` on the prompt's row until a key is pressed.
  void tell(const std::string& message, int row);
  // Says `message` there, until the screen is drawn again.
  void say(const std::string& message, int row);

 private:
  explicit TerminalSession(std::ostream* screen);
  std::ostream* out_;
};

}  // namespace dosboot
