#include "sim/bios/keyboard.h"

#include "sim/cpu/register_parts.h"
#include "sim/pc/clock.h"

namespace sim {

namespace {
constexpr uint16_t kEnter = 0x1C0D;
// Polls in a row that find nothing, each soon after the last and each after
// the same interrupts as the one before, with nothing written to the screen
// or a disk between them, that make a wait. A program at work looks at the
// keyboard too (DOS checks for Ctrl-C at its calls), but from different
// calls as it goes on.
constexpr uint32_t kPollsThatWait = 16;
constexpr uint64_t kIdlePollGapNs = 1'000'000;
// A wait that is not where a line is wanted (a prompt) gets one after this
// long, longer than a start-up's "press a key now" pause.
constexpr uint64_t kPatientWaitNs = 5'000'000'000;
// An empty poll costs the program this long, so a loop that polls until a
// time-out gets there.
constexpr uint64_t kEmptyPollNs = 50'000;


// Scan codes of the US layout, from 02h on, unshifted and shifted.
const char kRows[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
const char kShiftedRows[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
}  // namespace

uint16_t Keyboard::keyFor(char c) {
  switch (c) {
    case '\r':
    case '\n': return kEnter;
    case ' ': return 0x3920;
    case '\b': return 0x0E08;
    case '\t': return 0x0F09;
    case 27: return 0x011B;
    default: break;
  }
  for (const char* table : {kRows, kShiftedRows}) {
    for (size_t i = 0; i < sizeof kRows - 1; ++i) {
      if (table[i] != 0 && table[i] == c) return static_cast<uint16_t>((i + 2) << 8 | static_cast<uint8_t>(c));
    }
  }
  return static_cast<uint8_t>(c);  // no key of its own: the character alone, as Alt+digits gives
}

bool Keyboard::typeMore() {
  std::string line;
  if (!script_.empty()) {
    line = script_.front();
    script_.pop_front();
  } else if (key_source_) {
    uint16_t key = 0;
    if (!key_source_(key, true)) return false;
    buffer_.push_back(key);
    return true;
  } else if (!source_ || !source_(line)) {
    return false;
  }
  for (char c : line) buffer_.push_back(keyFor(c));
  buffer_.push_back(kEnter);
  return true;
}

bool Keyboard::waiting(uint64_t activity, uint64_t trail, uint32_t system_calls) {
  const uint64_t now = clock_.nowNs();
  if (activity != activity_at_last_poll_ || trail != trail_at_last_poll_ || now - last_poll_ns_ > kIdlePollGapNs) {
    empty_polls_ = 0;
    wait_started_ns_ = now;
    calls_in_wait_ = false;
  }
  activity_at_last_poll_ = activity;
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
  }
  return !line_wanted_ || line_wanted_() || now - wait_started_ns_ >= kPatientWaitNs;
}

InterruptServer::Outcome Keyboard::serve(RealModeRegisters& r, uint16_t& flags, uint64_t activity, uint64_t trail, uint32_t system_calls) {
  starved_ = false;
  switch (ah(r)) {
    case 0x00:
    case 0x10:
      if (buffer_.empty() && !typeMore()) {
        starved_ = true;
        return InterruptServer::Outcome::stop;
      }
      setAx(r, buffer_.front());
      buffer_.pop_front();
      empty_polls_ = 0;
      wait_started_ns_ = clock_.nowNs();
      return InterruptServer::Outcome::served;
    case 0x01:
    case 0x11:
      if (buffer_.empty() && script_.empty() && key_source_) {
        // A key the person has pressed is there at the next look.
        uint16_t key = 0;
        if (key_source_(key, false)) buffer_.push_back(key);
      }
      if (buffer_.empty()) {
        clock_.advance(kEmptyPollNs);
        if (waiting(activity, trail, system_calls) && !typeMore()) {
          starved_ = true;
          return InterruptServer::Outcome::stop;
        }
      }
      if (buffer_.empty()) {
        flags |= kZeroFlag;
      } else {
        flags &= static_cast<uint16_t>(~kZeroFlag);
        setAx(r, buffer_.front());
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
