// The keyboard as INT 16h serves it, typed from a script of steps (a line's
// keys, ended by Enter or not; time passing; something done to the PC) or by
// a person. A step begins only when the program waits for a key: a read
// with nothing in the buffer (00h, 10h), or a run of looks that find none
// (01h, 11h) from a program going round the same loop, with no disk
// accessed between them (writing to the screen, as a full-screen program
// redraws, is still waiting). Before the first step, a wait where no line is
// wanted (a prompt) must also last, so that a program looking at the keyboard
// in passing (the kernel's start-up key) finds it empty. Within a step its
// keys come one at a time, each as the program takes the one before. When
// the program waits and there is nothing left to type, the run stops there.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/cpu/realmode_cpu.h"
#include "support/result.h"

namespace sim {

class Clock;

// One step of a script.
struct KeyStep {
  std::string text;              // as written, for messages ("the last line typed")
  std::function<void()> action;  // done first, when the program waits
  uint64_t waitNs = 0;           // then the PC's time that passes, the program running on
  std::vector<uint16_t> keys;    // then typed, one at a time (scan code high, character low)
};

class Keyboard {
 public:
  // Where steps come from once the script is used up (standard input);
  // false when there are none.
  using StepSource = std::function<bool(KeyStep& step)>;
  // Where keys come from once the script is used up: a person at a
  // terminal, whose every key the program sees and echoes itself. Asked at
  // each look at an empty buffer whether a key has been pressed (`wait`
  // false: false when none has), and when the program waits for a key, for
  // the next one however long it takes (`wait` true: false when no more
  // will come, or when it has put a step in the script instead).
  using KeySource = std::function<bool(uint16_t& key, bool wait)>;

  explicit Keyboard(Clock& clock) : clock_(clock) {}
  void typeStep(KeyStep step) { script_.push_back(std::move(step)); }
  // A line in the brace syntax of sim/bios/pc_keys.h, ended by Enter, or
  // why it cannot be typed (then nothing is).
  support::Result<void> typeLine(const std::string& line);
  // The step that types such a line, or why there is none.
  static support::Result<KeyStep> lineStep(const std::string& line);
  void setStepSource(StepSource source) { source_ = std::move(source); }
  void setKeySource(KeySource source) { key_source_ = std::move(source); }
  // Whether the screen asks for a line now (a prompt); without it, every
  // polling wait does.
  void setLineWanted(std::function<bool()> wanted) { line_wanted_ = std::move(wanted); }
  // Called each time the program waits for a key, before the next scripted
  // key is typed (a test takes the screen there).
  void setWaitHook(std::function<void()> hook) { wait_hook_ = std::move(hook); }
  // A key pressed now (scan code high, character low), ahead of the script.
  void press(uint16_t key) { buffer_.push_back(key); }
  // No more keys will come: the run stops at the program's next look at the
  // keyboard, whether or not it waits (a person's Ctrl-D while DOS works).
  void endInput() { input_ended_ = true; }

  // `disk_accesses`: a count of the disk accesses so far, so that looks
  // between them (a program at work checking for Ctrl-C) are not taken for
  // a wait; `trail`: a digest of the interrupts taken since the last call
  // (RealModeCpu::takeInterruptTrail); `system_calls`: how many of them
  // were the system's (20h and up).
  InterruptServer::Outcome serve(RealModeRegisters& registers, uint16_t& flags, uint64_t disk_accesses, uint64_t trail,
                                 uint32_t system_calls);

  // Whether the last stop was the program waiting with nothing left to type.
  bool waitingWithNothingToType() const { return starved_; }
  size_t stepsLeft() const { return script_.size() + (step_keys_left_ ? 1 : 0); }
  // Waits for a key seen so far: each one, the program has stopped running
  // on its own (a limit on how long it may run restarts there).
  uint64_t waits() const { return waits_; }
  // The text of the last step begun ("" before the first).
  const std::string& lastStep() const { return last_step_; }
  // Whether a line was ever wanted at a wait (the shell's prompt was reached).
  bool lineWasWanted() const { return line_was_wanted_; }

  // The key a character is typed with on a US keyboard (scan code high).
  static uint16_t keyFor(char c);

 private:
  // At a wait: the next key of the script or the sources into the buffer,
  // if there is one; false when nothing is left. `blocking`: the program
  // reads and cannot go on without a key.
  bool typeMore(bool blocking);
  // The next key of the step being typed, if it has one left.
  bool nextStepKey();
  bool beginStep(KeyStep step, bool blocking);
  // While a step's time passes: true when it has passed.
  bool timePassed(bool blocking);
  bool waiting(uint64_t disk_accesses, uint64_t trail, uint32_t system_calls);
  // The key at the head of the buffer for a service; enhanced-only keys
  // dropped for the plain ones.
  bool head(bool enhanced, uint16_t& key);

  Clock& clock_;
  std::deque<KeyStep> script_;
  StepSource source_;
  KeySource key_source_;
  std::deque<uint16_t> buffer_;
  std::function<bool()> line_wanted_;
  std::function<void()> wait_hook_;
  // The step being typed.
  std::vector<uint16_t> step_keys_;
  size_t step_keys_left_ = 0;
  uint64_t step_time_ends_ns_ = 0;  // 0: no time passing
  std::string last_step_;
  uint32_t empty_polls_ = 0;
  uint64_t disk_at_last_poll_ = 0;
  uint64_t last_poll_ns_ = 0;
  uint64_t wait_started_ns_ = 0;
  bool calls_in_wait_ = false;
  uint64_t trail_at_last_poll_ = 0;
  uint64_t waits_ = 0;
  bool steps_begun_ = false;
  bool line_was_wanted_ = false;
  bool starved_ = false;
  bool input_ended_ = false;
};

}  // namespace sim
