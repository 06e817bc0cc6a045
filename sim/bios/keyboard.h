// The keyboard as INT 16h serves it, typed from a script: lines of text, each
// ended by Enter. A line is typed only when the program waits for a key (a
// read with nothing in the buffer, or a quick run of polls that find none
// while nothing is written to the screen or a disk, where a line is wanted
// or for long), so a program that looks at the keyboard in passing (the
// kernel's start-up key) finds it empty. When
// the program waits and there is nothing left to type, the run stops there.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "sim/cpu/realmode_cpu.h"

namespace sim {

class Clock;

class Keyboard {
 public:
  // Where lines come from once the script is used up (standard input);
  // false when there are none.
  using LineSource = std::function<bool(std::string& line)>;
  // Where keys come from once the script is used up: a person at a
  // terminal, whose every key the program sees and echoes itself. Asked at
  // each look at an empty buffer whether a key has been pressed (`wait`
  // false: false when none has), and when the program waits for a key, for
  // the next one however long it takes (`wait` true: false when no more
  // will come).
  using KeySource = std::function<bool(uint16_t& key, bool wait)>;

  explicit Keyboard(Clock& clock) : clock_(clock) {}
  void typeLine(const std::string& line) { script_.push_back(line); }
  void setLineSource(LineSource source) { source_ = std::move(source); }
  void setKeySource(KeySource source) { key_source_ = std::move(source); }
  // Whether the screen asks for a line now (a prompt); without it, every
  // polling wait does.
  void setLineWanted(std::function<bool()> wanted) { line_wanted_ = std::move(wanted); }
  // A key pressed now (scan code high, character low), ahead of the script.
  void press(uint16_t key) { buffer_.push_back(key); }

  // `activity`: a count of what the program has done that shows (screen
  // writes, disk accesses), so that polls between them (a break check while
  // printing) are not taken for a wait; `trail`: a digest of the interrupts
  // taken since the last call (RealModeCpu::takeInterruptTrail);
  // `system_calls`: how many of them were the system's (20h and up).
  InterruptServer::Outcome serve(RealModeRegisters& registers, uint16_t& flags, uint64_t activity, uint64_t trail,
                                 uint32_t system_calls);

  // Whether the last stop was the program waiting with nothing left to type.
  bool waitingWithNothingToType() const { return starved_; }
  size_t linesLeft() const { return script_.size(); }

  // The key a character is typed with on a US keyboard (scan code high).
  static uint16_t keyFor(char c);

 private:
  // Types the next line of the script, else the next key or line of the
  // sources, if there is one.
  bool typeMore();
  bool waiting(uint64_t activity, uint64_t trail, uint32_t system_calls);

  Clock& clock_;
  std::deque<std::string> script_;
  LineSource source_;
  KeySource key_source_;
  std::deque<uint16_t> buffer_;
  uint32_t empty_polls_ = 0;
  uint64_t activity_at_last_poll_ = 0;
  uint64_t last_poll_ns_ = 0;
  uint64_t wait_started_ns_ = 0;
  bool calls_in_wait_ = false;
  std::function<bool()> line_wanted_;
  uint64_t trail_at_last_poll_ = 0;
  bool starved_ = false;
};

}  // namespace sim
