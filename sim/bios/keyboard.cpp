#include "sim/bios/keyboard.h"

#include "sim/bios/pc_keys.h"
#include "sim/cpu/register_parts.h"
#include "sim/pc/clock.h"

namespace sim {

namespace {
// Looks in a row that find nothing, each soon after the last and each after
// the same interrupts as the one before, with no disk accessed between
// them, that make a wait. A program at work looks at the keyboard too (DOS
// checks for Ctrl-C at its calls), but from different calls as it goes on.
constexpr uint32_t kPollsThatWait = 16;
// Longer than a full-screen program's redraw of all 2,000 cells.
constexpr uint64_t kIdlePollGapNs = 20'000'000;
// Before the first step, a wait that is not where a line is wanted (a
// prompt) gets one after this long, longer than a start-up's "press a key
// now" pause.
constexpr uint64_t kPatientWaitNs = 5'000'000'000;
// An empty look costs the program this long, so a loop that looks until a
// time-out gets there.
constexpr uint64_t kEmptyPollNs = 50'000;

// Scan codes of the US layout, from 02h on, unshifted and shifted.
const char kRows[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
const char kShiftedRows[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
}  // namespace

uint16_t Keyboard::keyFor(char c) {
  switch (c) {
    case '\r':
    case '\n': return pckey::kEnter;
    case ' ': return 0x3920;
    case '\b': return pckey::kBackspace;
    case '\t': return pckey::kTab;
    case 27: return pckey::kEsc;
    default: break;
  }
  for (const char* table : {kRows, kShiftedRows}) {
    for (size_t i = 0; i < sizeof kRows - 1; ++i) {
      if (table[i] != 0 && table[i] == c) return static_cast<uint16_t>((i + 2) << 8 | static_cast<uint8_t>(c));
    }
  }
  return static_cast<uint8_t>(c);  // no key of its own: the character alone, as Alt+digits gives
}

support::Result<KeyStep> Keyboard::lineStep(const std::string& line) {
  support::Result<std::vector<uint16_t>> keys = pckey::keysForText(line);
  if (!keys.ok()) return keys.failure();
  keys->push_back(pckey::kEnter);
  return KeyStep{line, nullptr, 0, std::move(keys).value()};
}

support::Result<void> Keyboard::typeLine(const std::string& line) {
  support::Result<KeyStep> step = lineStep(line);
  if (!step.ok()) return step.failure();
  typeStep(std::move(step).value());
  return {};
}

bool Keyboard::nextStepKey() {
  if (step_keys_left_ == 0 || step_time_ends_ns_ != 0) return false;
  if (wait_hook_) wait_hook_();
  buffer_.push_back(step_keys_[step_keys_.size() - step_keys_left_]);
  --step_keys_left_;
  ++waits_;
  return true;
}

bool Keyboard::timePassed(bool blocking) {
  const uint64_t now = clock_.nowNs();
  if (now < step_time_ends_ns_) {
    // A program that cannot go on without a key does nothing meanwhile; one
    // that looks goes round its loop once a timer tick.
    const uint64_t to = blocking ? step_time_ends_ns_ : std::min(step_time_ends_ns_, Clock::nsForTicks(clock_.elapsedTicks() + 1));
    clock_.advance(to - now);
    last_poll_ns_ = clock_.nowNs();
  }
  ++waits_;
  if (clock_.nowNs() < step_time_ends_ns_) return false;
  step_time_ends_ns_ = 0;
  return true;
}

bool Keyboard::beginStep(KeyStep step, bool blocking) {
  steps_begun_ = true;
  last_step_ = step.text;
  if (step.action) step.action();
  step_keys_ = std::move(step.keys);
  step_keys_left_ = step_keys_.size();
  if (step.waitNs) {
    step_time_ends_ns_ = clock_.nowNs() + step.waitNs;
    if (!timePassed(blocking)) return true;  // the time goes on passing at the next looks
  }
  // A step of no keys (something done to the PC) is followed by the next one
  // at once: the program still waits.
  return nextStepKey() || typeMore(blocking);
}

bool Keyboard::typeMore(bool blocking) {
  if (!script_.empty()) {
    KeyStep step = std::move(script_.front());
    script_.pop_front();
    return beginStep(std::move(step), blocking);
  }
  if (key_source_) {
    uint16_t key = 0;
    if (key_source_(key, true)) {
      buffer_.push_back(key);
      return true;
    }
    return !script_.empty() && typeMore(blocking);
  }
  KeyStep step;
  if (source_ && source_(step)) return beginStep(std::move(step), blocking);
  return false;
}

bool Keyboard::waiting(uint64_t disk_accesses, uint64_t trail, uint32_t system_calls) {
  const uint64_t now = clock_.nowNs();
  if (disk_accesses != disk_at_last_poll_ || trail != trail_at_last_poll_ || now - last_poll_ns_ > kIdlePollGapNs) {
    empty_polls_ = 0;
    wait_started_ns_ = now;
    calls_in_wait_ = false;
  }
  disk_at_last_poll_ = disk_accesses;
  trail_at_last_poll_ = trail;
  last_poll_ns_ = now;
  if (system_calls) calls_in_wait_ = true;
  if (++empty_polls_ < kPollsThatWait) return false;
  // Going round the same loop of BIOS calls alone (a wait for a key with a
  // time-out): nothing it looks at changes before the next timer tick, so
  // the wait moves on to it, as Pc::readBiosTicks does for a driver's poll
  // loop. A loop that calls the system between its looks (DOS reading a
  // file a byte at a time, checking for Ctrl-C at each) is at work.
  if (!calls_in_wait_) {
    clock_.advance(Clock::nsForTicks(clock_.elapsedTicks() + 1) - now);
    last_poll_ns_ = clock_.nowNs();
    ++waits_;  // waiting, if not yet for a line: the program is not running away
  }
  const bool wanted = line_wanted_ && line_wanted_();
  line_was_wanted_ = line_was_wanted_ || wanted;
  return steps_begun_ || !line_wanted_ || wanted || now - wait_started_ns_ >= kPatientWaitNs;
}

bool Keyboard::head(bool enhanced, uint16_t& key) {
  while (!buffer_.empty()) {
    if (enhanced || !pckey::isEnhancedOnly(buffer_.front())) {
      key = buffer_.front();
      return true;
    }
    buffer_.pop_front();
  }
  return false;
}

InterruptServer::Outcome Keyboard::serve(RealModeRegisters& r, uint16_t& flags, uint64_t disk_accesses, uint64_t trail,
                                         uint32_t system_calls) {
  starved_ = false;
  if (input_ended_ && (ah(r) & 0xEF) <= 0x01) {
    starved_ = true;
    return InterruptServer::Outcome::stop;
  }
  const bool enhanced = (ah(r) & 0x10) != 0;
  uint16_t key = 0;
  switch (ah(r)) {
    case 0x00:
    case 0x10:
      while (!head(enhanced, key)) {
        if (nextStepKey()) continue;
        // The program cannot go on without a key: a wait.
        ++waits_;
        line_was_wanted_ = line_was_wanted_ || (line_wanted_ && line_wanted_());
        if (!typeMore(true)) {
          starved_ = true;
          return InterruptServer::Outcome::stop;
        }
      }
      setAx(r, key);
      buffer_.pop_front();
      empty_polls_ = 0;
      wait_started_ns_ = clock_.nowNs();
      return InterruptServer::Outcome::served;
    case 0x01:
    case 0x11:
      if (buffer_.empty() && script_.empty() && step_keys_left_ == 0 && step_time_ends_ns_ == 0 && key_source_) {
        // A key the person has pressed is there at the next look.
        if (key_source_(key, false)) buffer_.push_back(key);
      }
      if (!head(enhanced, key) && !nextStepKey()) {
        clock_.advance(kEmptyPollNs);
        if (step_time_ends_ns_ != 0) {
          if (timePassed(false) && !nextStepKey()) (void)typeMore(false);
        } else if (waiting(disk_accesses, trail, system_calls)) {
          ++waits_;
          if (!typeMore(false)) {
            starved_ = true;
            return InterruptServer::Outcome::stop;
          }
        }
      }
      if (head(enhanced, key)) {
        flags &= static_cast<uint16_t>(~kZeroFlag);
        setAx(r, key);
      } else {
        flags |= kZeroFlag;
      }
      return InterruptServer::Outcome::served;
    case 0x02:
    case 0x12:
      setAx(r, static_cast<uint16_t>(r.eax & 0xFF00));  // no shift key down
      return InterruptServer::Outcome::served;
    case 0x03:  // typematic rate
      return InterruptServer::Outcome::served;
    case 0x05:
      buffer_.push_back(static_cast<uint16_t>(r.ecx));
      setAx(r, static_cast<uint16_t>(r.eax & 0xFF00));
      return InterruptServer::Outcome::served;
    default:
      return InterruptServer::Outcome::unsupported;
  }
}

}  // namespace sim
