// The terminal back end: shows the back buffer through ncurses (CP437
// cells as their Unicode forms, the 16 text-mode colours as the terminal's)
// and reads keys, turning escape sequences, ESC-prefixed Alt keys and
// function keys into PC key codes.
//
// The views are laid out for a PC's text screen of at least 80 by 25: a
// smaller terminal is told so, in place of boxes it could not show whole,
// and keys wait until it has been made large enough.
//
// The screen is the terminal the program runs in, even when its standard
// output goes elsewhere (a pipe, a log): then it is opened as /dev/tty, and
// its size is that terminal's.
#pragma once

#include <stdio.h>

#include "tv/back_end.h"

struct screen;

class TNcursesBackEnd : public TBackEnd {
 public:
  TNcursesBackEnd();
  ~TNcursesBackEnd() override;

  static constexpr int kMinimumWidth = 80;
  static constexpr int kMinimumHeight = 25;

  // The terminal's size, but never below 80 by 25.
  TPoint screenSize() const override;
  void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) override;
  bool pollEvent(TEvent& event, int timeout_ms) override;
  void delay_ms(unsigned ms) override;
  void suspend() override;

 private:
  short pairFor(uint8_t attr);
  TPoint terminalSize() const;
  bool tooSmall() const;
  void showTooSmall(TPoint size);
  FILE* tty_ = nullptr;           // the terminal, when it is not standard output
  struct screen* terminal_ = nullptr;  // ncurses' screen on it
  bool active_ = false;
  bool manyColours_ = false;
  short pairs_[256] = {};
  short nextPair_ = 1;
};
