#include "tv/ncurses_back_end.h"

#include <locale.h>
#include <ncurses.h>

#include <chrono>
#include <thread>

#include "tv/commands.h"
#include "tv/cp437.h"
#include "tv/keys.h"

namespace {

// Text-mode colour numbers (blue = 1, red = 4) to curses colour numbers
// (red = 1, blue = 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A wait for the byte after ESC: a terminal sends a sequence at once, a
// person pressing Esc sends nothing more.
constexpr int kEscapeWait_ms = 40;

uint16_t ctrlKey(unsigned c) { return static_cast<uint16_t>(c); }

}  // namespace

TNcursesBackEnd::TNcursesBackEnd() {
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(kEscapeWait_ms);
  if (has_colors()) {
    start_color();
    manyColours_ = COLORS >= 16 && COLOR_PAIRS >= 257;
  }
  curs_set(0);
  active_ = true;
}

TNcursesBackEnd::~TNcursesBackEnd() { suspend(); }

void TNcursesBackEnd::suspend() {
  if (!active_) return;
  curs_set(1);
  endwin();
  active_ = false;
}

TPoint TNcursesBackEnd::screenSize() const {
  int h = 25, w = 80;
  getmaxyx(stdscr, h, w);
  return {w, h};
}

short TNcursesBackEnd::pairFor(uint8_t attr) {
  // Bright backgrounds need 16 colours; otherwise they show as normal ones.
  const uint8_t key = manyColours_ ? attr : (attr & 0x77);
  if (pairs_[key] != 0) return pairs_[key];
  if (nextPair_ >= COLOR_PAIRS) return 0;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  short f = kCursesColour[fg & 7];
  short b = kCursesColour[bg & 7];
  if (manyColours_) {
    if (fg & 8) f = static_cast<short>(f + 8);
    if (bg & 8) b = static_cast<short>(b + 8);
  }
  init_pair(nextPair_, f, b);
  pairs_[key] = nextPair_;
  return nextPair_++;
}

void TNcursesBackEnd::flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) {
  if (!active_) {
    refresh();
    active_ = true;
  }
  const TPoint s = screenSize();
  for (int y = 0; y < buffer.height() && y < s.y; ++y) {
    for (int x = 0; x < buffer.width() && x < s.x; ++x) {
      const TScreenCell c = buffer.at(x, y);
      wchar_t wc[2] = {static_cast<wchar_t>(c.ch == 0 ? U' ' : cp437ToUnicode(c.ch)), 0};
      attr_t a = A_NORMAL;
      if (!manyColours_ && (c.attr & 0x08)) a |= A_BOLD;
      cchar_t cc;
      setcchar(&cc, wc, a, has_colors() ? pairFor(c.attr) : 0, nullptr);
      // The bottom-right cell cannot be written with mvadd_wch without
      // scrolling on some terminals; insert it instead.
      if (y == s.y - 1 && x == s.x - 1)
        mvins_wch(y, x, &cc);
      else
        mvadd_wch(y, x, &cc);
    }
  }
  if (cursorVisible) {
    move(cursor.y, cursor.x);
    curs_set(1);
  } else {
    curs_set(0);
  }
  refresh();
}

bool TNcursesBackEnd::translate(int status, unsigned key, TEvent& event) {
  if (status == KEY_CODE_YES) {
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
        if (key >= static_cast<unsigned>(KEY_F(1)) && key <= static_cast<unsigned>(KEY_F(10))) {
          code = static_cast<uint16_t>(kbF1 + ((key - KEY_F(1)) << 8));
        } else if (key >= static_cast<unsigned>(KEY_F(49)) && key <= static_cast<unsigned>(KEY_F(58))) {
          // xterm reports Alt+Fn as function key n + 48
          code = static_cast<uint16_t>(kbAltF1 + ((key - KEY_F(49)) << 8));
        } else if (key >= static_cast<unsigned>(KEY_F(25)) && key <= static_cast<unsigned>(KEY_F(34))) {
          // and Ctrl+Fn as n + 24
          code = static_cast<uint16_t>(0x5E00 + ((key - KEY_F(25)) << 8));
        }
        break;
    }
    if (code == 0) return false;
    event = TEvent::key(code, shift);
    return true;
  }
  switch (key) {
    case 27: {
      // ESC alone, or ESC then a key: that key with Alt.
      wint_t next = 0;
      timeout(kEscapeWait_ms);
      const int s = get_wch(&next);
      if (s == ERR) {
        event = TEvent::key(kbEsc);
        return true;
      }
      if (s == KEY_CODE_YES) {
        if (next >= static_cast<wint_t>(KEY_F(1)) && next <= static_cast<wint_t>(KEY_F(10))) {
          event = TEvent::key(static_cast<uint16_t>(kbAltF1 + ((next - KEY_F(1)) << 8)), kbAltShift);
          return true;
        }
        return translate(s, next, event);
      }
      const uint16_t alt = getAltCode(static_cast<char>(next < 128 ? next : 0));
      if (alt != 0) {
        event = TEvent::key(alt, kbAltShift);
        return true;
      }
      if (next == 27) {
        event = TEvent::key(kbEsc);
        return true;
      }
      return false;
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
  if (key < 32) {
    event = TEvent::key(ctrlKey(key), kbCtrlShift);
    return true;
  }
  uint8_t ch = 0;
  if (!unicodeToCp437(static_cast<char32_t>(key), ch)) return false;
  event = TEvent::key(ch == ' ' ? kbSpace : ch);
  return true;
}

bool TNcursesBackEnd::pollEvent(TEvent& event, int timeout_ms) {
  timeout(timeout_ms);
  wint_t key = 0;
  const int status = get_wch(&key);
  if (status == ERR) return false;
  return translate(status, static_cast<unsigned>(key), event);
}

void TNcursesBackEnd::delay_ms(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
