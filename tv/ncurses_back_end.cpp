#include "tv/ncurses_back_end.h"

#include <locale.h>
#include <ncurses.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tv/commands.h"
#include "support/cp437.h"
#include "tv/keys.h"
#include "tv/terminal_input.h"

namespace {

// A wait for the byte after ESC: a terminal sends a sequence at once, a
// person pressing Esc sends nothing more.
constexpr int kEscapeWait_ms = 40;

TerminalKey readKey(int timeout_ms) {
  timeout(timeout_ms);
  wint_t key = 0;
  const int status = get_wch(&key);
  TerminalKey k;
  k.ok = status != ERR;
  k.isKeyCode = status == KEY_CODE_YES;
  k.key = static_cast<unsigned>(key);
  return k;
}

}  // namespace

std::unique_ptr<TBackEnd> makeTerminalBackEnd() { return std::make_unique<TNcursesBackEnd>(); }

void platformDelay_ms(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TNcursesBackEnd::TNcursesBackEnd() {
  setlocale(LC_ALL, "");
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) {
    tty_ = fopen("/dev/tty", "r+");
    if (tty_ != nullptr) terminal_ = newterm(nullptr, tty_, tty_);
    if (terminal_ != nullptr) set_term(terminal_);
  }
  if (terminal_ == nullptr) initscr();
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

TNcursesBackEnd::~TNcursesBackEnd() {
  suspend();
  if (terminal_ != nullptr) delscreen(terminal_);
  if (tty_ != nullptr) fclose(tty_);
}

void TNcursesBackEnd::suspend() {
  if (!active_) return;
  curs_set(1);
  endwin();
  active_ = false;
}

TPoint TNcursesBackEnd::terminalSize() const {
  int h = kMinimumHeight, w = kMinimumWidth;
  getmaxyx(stdscr, h, w);
  return {w, h};
}

TPoint TNcursesBackEnd::screenSize() const {
  const TPoint t = terminalSize();
  return {t.x < kMinimumWidth ? kMinimumWidth : t.x, t.y < kMinimumHeight ? kMinimumHeight : t.y};
}

bool TNcursesBackEnd::tooSmall() const {
  const TPoint t = terminalSize();
  return t.x < kMinimumWidth || t.y < kMinimumHeight;
}

void TNcursesBackEnd::showTooSmall(TPoint size) {
  const std::string lines[] = {
      "This screen is " + std::to_string(size.x) + " by " + std::to_string(size.y) + " characters;",
      "the program needs at least " + std::to_string(kMinimumWidth) + " by " + std::to_string(kMinimumHeight) + ".",
      "Make the window larger to go on.",
  };
  erase();
  const int top = size.y > 3 ? (size.y - 3) / 2 : 0;
  for (int i = 0; i < 3 && top + i < size.y; ++i) {
    const std::string& line = lines[i];
    const int left = size.x > static_cast<int>(line.size()) ? (size.x - static_cast<int>(line.size())) / 2 : 0;
    mvaddnstr(top + i, left, line.c_str(), size.x - left);
  }
  curs_set(0);
  refresh();
}

short TNcursesBackEnd::pairFor(uint8_t attr) {
  // Bright backgrounds need 16 colours; otherwise they show as normal ones.
  const uint8_t key = manyColours_ ? attr : (attr & 0x77);
  // With eight colours there are 64 combinations but only 63 free pairs:
  // light grey on black is pair 0, the terminal's own.
  if (!manyColours_ && key == 0x07) return 0;
  if (pairs_[key] != 0) return pairs_[key];
  if (nextPair_ >= COLOR_PAIRS) return 0;
  const TerminalColour c = terminalColour(attr, manyColours_);
  init_pair(nextPair_, c.fg, c.bg);
  pairs_[key] = nextPair_;
  return nextPair_++;
}

void TNcursesBackEnd::flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) {
  if (!active_) {
    refresh();
    active_ = true;
  }
  const TPoint s = terminalSize();
  if (tooSmall()) {
    showTooSmall(s);
    return;
  }
  for (int y = 0; y < buffer.height() && y < s.y; ++y) {
    for (int x = 0; x < buffer.width() && x < s.x; ++x) {
      const TScreenCell c = buffer.at(x, y);
      wchar_t wc[2] = {static_cast<wchar_t>(c.ch == 0 ? U' ' : cp437ToUnicode(c.ch)), 0};
      attr_t a = A_NORMAL;
      if (terminalColour(c.attr, manyColours_).bold) a |= A_BOLD;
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

bool TNcursesBackEnd::pollEvent(TEvent& event, int timeout_ms) {
  const TerminalKey first = readKey(timeout_ms);
  const auto next = [] { return readKey(kEscapeWait_ms); };
  const auto putBack = [](const TerminalKey& k) { unget_wch(static_cast<wchar_t>(k.key)); };
  if (!translateTerminalKey(first, next, putBack, event)) return false;
  // While the terminal is too small nothing on it can be seen: only a
  // change of its size gets through, and the repaint it brings says so
  // again or shows the program.
  if (tooSmall() && !(event.what == evBroadcast && event.message.command == cmScreenChanged)) return false;
  return true;
}

void TNcursesBackEnd::delay_ms(unsigned ms) { platformDelay_ms(ms); }
