#include "tools/dos_boot/terminal_keys.h"

#include <string>

#include "sim/bios/keyboard.h"
#include "sim/bios/pc_keys.h"

namespace dosboot {

namespace {

constexpr int kEscByte = 0x1B;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlRightBracket = 0x1D;
constexpr int kDel = 0x7F;
// After ESC, the rest of a sequence arrives at once; a lone ESC is the key.
constexpr int kSequenceGapMs = 40;

using namespace sim::pckey;

// ESC [ N ~
uint16_t tildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<uint16_t>(kF1 + ((n - 11) << 8));
    case 17: case 18: case 19: case 20: case 21: return static_cast<uint16_t>(kF1 + ((n - 12) << 8));
    case 23: case 24: return static_cast<uint16_t>(kF11 + ((n - 23) << 8));
    default: return 0;
  }
}

// ESC [ X or ESC O X
uint16_t letterKey(int final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return static_cast<uint16_t>(kF1 + ((final - 'P') << 8));
    default: return 0;
  }
}

// A control character typed with Ctrl and a letter: the letter's key.
uint16_t controlKey(int c) {
  const uint16_t letter = sim::Keyboard::keyFor(static_cast<char>('a' + c - 1));
  return static_cast<uint16_t>((letter & 0xFF00) | c);
}

}  // namespace

int TerminalKeyReader::byte(int timeoutMs) {
  if (pending_ >= 0) {
    const int b = pending_;
    pending_ = -1;
    return b;
  }
  return source_(timeoutMs);
}

uint16_t TerminalKeyReader::sequence(int introducer) {
  // Parameters (digits and ';') up to a final byte, as VT terminals send.
  std::string parameters;
  for (;;) {
    const int b = byte(kSequenceGapMs);
    if (b < 0) return 0;
    if ((b >= '0' && b <= '9') || b == ';') {
      if (parameters.size() < 8) parameters += static_cast<char>(b);
      continue;
    }
    if (b == '~' && introducer == '[') {
      const std::string first = parameters.substr(0, parameters.find(';'));
      return first.empty() ? 0 : tildeKey(std::stoi(first));
    }
    return letterKey(b);
  }
}

TerminalKeyReader::Read TerminalKeyReader::read(uint16_t& key, bool wait) {
  for (;;) {
    const int b = byte(wait ? -1 : 0);
    if (b < 0) return wait ? Read::end : Read::none;
    if (b == kCtrlD) return Read::end;
    if (b == kCtrlRightBracket) return Read::command;
    key = 0;
    if (b == kEscByte) {
      const int introducer = byte(kSequenceGapMs);
      if (introducer == '[' || introducer == 'O') {
        key = sequence(introducer);
      } else {
        // A lone ESC, or ESC with a key after it (Alt with the key):
        // Escape, and what followed begins the next key.
        pending_ = introducer;
        key = kEsc;
      }
    } else if (b == kDel || b == '\b') {
      key = kBackspace;
    } else if (b == '\n' || b == '\r' || b == '\t' || (b >= 0x20 && b < 0x7F)) {
      key = sim::Keyboard::keyFor(static_cast<char>(b));
    } else if (b >= 0x01 && b <= 0x1A) {
      key = controlKey(b);
    }
    // Anything else (a UTF-8 character's bytes, another control) is no key.
    if (key) return Read::key;
  }
}

}  // namespace dosboot
