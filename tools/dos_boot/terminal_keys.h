// What a terminal sends, read as the keys of a PC keyboard (scan code high,
// character low), so that a person at the terminal types straight to DOS:
// characters, Enter, Backspace, Tab, Escape and Ctrl with a letter as
// themselves, and the arrows, Home, End, Insert, Delete, Page Up and Down
// and F1-F12 from their VT escape sequences. A sequence of no key here, and
// anything not ASCII, is dropped. Ctrl-D ends the input, as it ends a line
// typed at a terminal; Ctrl-] asks for a command to the PC.
#pragma once

#include <cstdint>
#include <functional>

namespace dosboot {

class TerminalKeyReader {
 public:
  // The next byte from the terminal, waiting at most timeoutMs for it (-1:
  // as long as it takes); -1 when none came, or the terminal is gone.
  using ByteSource = std::function<int(int timeoutMs)>;

  explicit TerminalKeyReader(ByteSource source) : source_(std::move(source)) {}

  // `command`: Ctrl-], a line for the PC (not DOS) is to be typed.
  enum class Read { key, none, end, command };
  // The next key. `wait` false: none when no key has been typed in full yet
  // (bytes that make no key are passed over); true: as long as it takes.
  // End at the end of the input.
  Read read(uint16_t& key, bool wait);
  // The next key, waiting for it; false at the end of the input.
  bool next(uint16_t& key) { return read(key, true) == Read::key; }

 private:
  int byte(int timeoutMs);
  // The rest of a sequence after ESC and its `introducer` ('[' or 'O');
  // 0 when it names no key.
  uint16_t sequence(int introducer);

  ByteSource source_;
  int pending_ = -1;  // a byte read ahead that begins the next key
};

}  // namespace dosboot
