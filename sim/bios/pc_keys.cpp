/*
 * Turns script text into 16-bit key codes. keysForText walks the text, sending plain characters to
 * Keyboard::keyFor and brace names to namedKey. That tries the fixed table first, then function
 * keys, then a modifier with a single letter or digit. Zero from namedKey means no such key, and
 * keysForText turns it into an error that ends the conversion.
 */
#include "sim/bios/pc_keys.h"

#include <cctype>

#include "sim/bios/keyboard.h"

namespace sim::pckey {

namespace {

struct NamedKey {
  const char* name;
  uint16_t key;
};

// Names are in lower case because namedKey lowers the spelling before comparing. Combinations
// listed here, such as shift-tab, match as a whole before any prefix is split off.
constexpr NamedKey kNamed[] = {
    {"enter", kEnter},   {"esc", kEsc},         {"escape", kEsc},       {"tab", kTab},
    {"shift-tab", kShiftTab}, {"backspace", kBackspace}, {"space", 0x3920},
    {"up", kUp},         {"down", kDown},       {"left", kLeft},        {"right", kRight},
    {"home", kHome},     {"end", kEnd},         {"pgup", kPageUp},      {"pgdn", kPageDown},
    {"ins", kInsert},    {"del", kDelete},
    {"ctrl-left", 0x7300}, {"ctrl-right", 0x7400}, {"ctrl-end", 0x7500}, {"ctrl-pgdn", 0x7600},
    {"ctrl-home", 0x7700}, {"ctrl-pgup", 0x8400},
};

// Scan codes of Alt with 1-9, 0, '-' and '='.
constexpr char kAltDigitRow[] = "1234567890-=";
// The scan code for Alt-1; the others follow in the row's order, so Alt-0, at index 9, is 81h.
constexpr uint8_t kAltDigitScan = 0x78;

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const char* prefix, std::string& rest) {
  const std::string p = prefix;
  if (s.compare(0, p.size(), p) != 0) return false;
  // rest is written only on a match, so a caller can try several prefixes in turn with the same
  // variable.
  rest = s.substr(p.size());
  return true;
}

// "f1".."f12" as 1-12; 0 when not a function key.
int functionNumber(const std::string& name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f') return 0;
  int n = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

// The key a name gives; 0 for none.
uint16_t namedKey(const std::string& spelled) {
  const std::string name = lower(spelled);
  for (const NamedKey& k : kNamed) {
    if (name == k.name) return k.key;
  }
  std::string rest;
  Modifier modifier = Modifier::none;
  if (startsWith(name, "shift-", rest)) {
    modifier = Modifier::shift;
  } else if (startsWith(name, "ctrl-", rest)) {
    modifier = Modifier::ctrl;
  } else if (startsWith(name, "alt-", rest)) {
    modifier = Modifier::alt;
  } else {
    rest = name;
  }
  // Covers plain and modified function keys alike: "shift-f1" leaves "f1" in rest and gives 5400h.
  if (const int n = functionNumber(rest)) return functionKey(n, modifier);
  if (rest.size() != 1) return 0;
  const char c = rest[0];
  // Ctrl keeps the letter's scan code and replaces the character with its place in the alphabet,
  // so Ctrl-C has 03h in the low byte. Alt, below, leaves the low byte zero.
  if (modifier == Modifier::ctrl && c >= 'a' && c <= 'z')
    return static_cast<uint16_t>((Keyboard::keyFor(c) & 0xFF00) | (c - 'a' + 1));
  if (modifier == Modifier::alt && c >= 'a' && c <= 'z') return static_cast<uint16_t>(Keyboard::keyFor(c) & 0xFF00);
  if (modifier == Modifier::alt) {
    // The bound leaves out the string's terminating zero.
    for (size_t i = 0; i < sizeof kAltDigitRow - 1; ++i) {
      if (kAltDigitRow[i] == c) return static_cast<uint16_t>((kAltDigitScan + i) << 8);
    }
  }
  return 0;
}

}  // namespace

uint16_t functionKey(int n, Modifier modifier) {
  if (n < 1 || n > 12) return 0;
  // The arithmetic below relies on the enum's order: none 0, shift 1, ctrl 2, alt 3. Ctrl-F3 is
  // 54h + 10 + 2 = 60h, and Alt-F12 is 85h + 6 + 1 = 8Ch.
  const int m = static_cast<int>(modifier);
  // F1-F10: 3Bh, Shift 54h, Ctrl 5Eh, Alt 68h; F11-F12: 85h, then two a modifier.
  const int scan = n <= 10 ? (m == 0 ? 0x3B : 0x54 + (m - 1) * 10) + (n - 1) : 0x85 + m * 2 + (n - 11);
  return static_cast<uint16_t>(scan << 8);
}

// The limit is the scan code of plain F11; Ctrl-PgUp at 84h falls just below it.
bool isEnhancedOnly(uint16_t key) { return (key >> 8) >= 0x85; }

support::Result<std::vector<uint16_t>> keysForText(const std::string& text) {
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      keys.push_back(Keyboard::keyFor(text[i]));
      continue;
    }
    // Checked before the search for a closing brace, since a doubled brace has none.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      keys.push_back(Keyboard::keyFor('{'));
      ++i;
      continue;
    }
    const size_t close = text.find('}', i + 1);
    if (close == std::string::npos) return support::failure("a '{' without its '}' (a brace itself is {{): " + text.substr(i));
    const std::string name = text.substr(i + 1, close - i - 1);
    const uint16_t key = namedKey(name);
    if (key == 0) return support::failure("no key is named {" + name + "} (dos-boot --help lists the names)");
    keys.push_back(key);
    // Moves to the closing brace; the loop's own step then goes past it.
    i = close;
  }
  return keys;
}

const char* keyNamesHelp() {
  return "{Enter} {Esc} {Tab} {Shift-Tab} {Backspace} {Space} {Up} {Down} {Left} {Right}\n"
         "{Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} (also {Shift-F1}, {Ctrl-F1},\n"
         "{Alt-F1}), {Ctrl-Left} {Ctrl-Right} {Ctrl-Home} {Ctrl-End} {Ctrl-PgUp} {Ctrl-PgDn},\n"
         "{Alt-X} for any letter or digit, {Ctrl-C} for any letter, {{ for a '{'. Names\n"
         "take any case.\n";
}

}  // namespace sim::pckey
