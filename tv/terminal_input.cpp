#include "tv/terminal_input.h"

#include <ncurses.h>

#include "tv/commands.h"
#include "support/cp437.h"
#include "tv/keys.h"

namespace {

// Text-mode colour numbers (blue = 1, red = 4) to curses colour numbers
// (red = 1, blue = 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

uint16_t functionKey(unsigned key) {
  const unsigned f1 = static_cast<unsigned>(KEY_F(1));
  if (key >= f1 && key <= f1 + 9) return static_cast<uint16_t>(kbF1 + ((key - f1) << 8));
  // xterm-style terminals report Ctrl+Fn as Fn + 24 and Alt+Fn as Fn + 48.
  if (key >= f1 + 24 && key <= f1 + 33) return static_cast<uint16_t>(0x5E00 + ((key - f1 - 24) << 8));
  if (key >= f1 + 48 && key <= f1 + 57) return static_cast<uint16_t>(kbAltF1 + ((key - f1 - 48) << 8));
  return 0;
}

bool translateKeyCode(unsigned key, TEvent& event) {
  uint16_t code = 0;
  uint16_t shift = 0;
  switch (key) {
    case KEY_UP: code = kbUp; break;
    case KEY_DOWN: code = kbDown; break;
    case KEY_LEFT: code = kbLeft; break;
    case KEY_RIGHT: code = kbRight; break;
    case KEY_SR: code = kbUp; shift = kbShift; break;
    case KEY_SF: code = kbDown; shift = kbShift; break;
    case KEY_SLEFT: code = kbLeft; shift = kbShift; break;
    case KEY_SRIGHT: code = kbRight; shift = kbShift; break;
    case KEY_HOME: code = kbHome; break;
    case KEY_END: code = kbEnd; break;
    case KEY_PPAGE: code = kbPgUp; break;
    case KEY_NPAGE: code = kbPgDn; break;
    case KEY_IC: code = kbIns; break;
    case KEY_DC: code = kbDel; break;
    case KEY_BACKSPACE: code = kbBack; break;
    case KEY_ENTER: code = kbEnter; break;
    case KEY_BTAB: code = kbShiftTab; break;
    case KEY_RESIZE:
      event = TEvent::broadcast(cmScreenChanged);
      return true;
    default:
      code = functionKey(key);
      if ((code & 0xFF00) >= kbAltF1 && (code & 0xFF00) <= kbAltF10) shift = kbAltShift;
      break;
  }
  if (code == 0) return false;
  event = TEvent::key(code, shift);
  return true;
}

}  // namespace

bool translateTerminalKey(const TerminalKey& first, const std::function<TerminalKey()>& next,
                          const std::function<void(const TerminalKey&)>& putBack, TEvent& event) {
  if (!first.ok) return false;
  if (first.isKeyCode) return translateKeyCode(first.key, event);
  switch (first.key) {
    case 27: {
      const TerminalKey after = next ? next() : TerminalKey{};
      if (!after.ok) {
        event = TEvent::key(kbEsc);
        return true;
      }
      if (!after.isKeyCode && after.key == 27) {
        if (putBack) putBack(after);
        event = TEvent::key(kbEsc);
        return true;
      }
      if (after.isKeyCode) {
        const uint16_t f = functionKey(after.key);
        if (f >= kbF1 && f <= kbF10) {
          event = TEvent::key(static_cast<uint16_t>(kbAltF1 + (f - kbF1)), kbAltShift);
          return true;
        }
        return translateKeyCode(after.key, event);
      }
      const uint16_t alt = after.key < 128 ? getAltCode(static_cast<char>(after.key)) : 0;
      if (alt == 0) return false;
      event = TEvent::key(alt, kbAltShift);
      return true;
    }
    case '\r':
    case '\n':
      event = TEvent::key(kbEnter);
      return true;
    case '\t':
      event = TEvent::key(kbTab);
      return true;
    case 127:
    case 8:
      event = TEvent::key(kbBack);
      return true;
    default:
      break;
  }
  if (first.key < 32) {
    event = TEvent::key(static_cast<uint16_t>(first.key), kbCtrlShift);
    return true;
  }
  uint8_t ch = 0;
  if (!unicodeToCp437(static_cast<char32_t>(first.key), ch)) return false;
  event = TEvent::key(ch == ' ' ? kbSpace : ch);
  return true;
}

TerminalColour terminalColour(uint8_t attr, bool manyColours) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  TerminalColour c;
  c.fg = kCursesColour[fg & 7];
  c.bg = kCursesColour[bg & 7];
  if (manyColours) {
    if (fg & 8) c.fg = static_cast<short>(c.fg + 8);
    if (bg & 8) c.bg = static_cast<short>(c.bg + 8);
  } else {
    // Eight colours: bold gives the bright foreground; a bright background
    // shows as its normal colour.
    c.bold = (fg & 8) != 0;
  }
  return c;
}
