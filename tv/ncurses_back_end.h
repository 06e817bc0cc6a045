// The terminal back end: shows the back buffer through ncurses (CP437
// cells as their Unicode forms, the 16 text-mode colours as the terminal's)
// and reads keys, turning escape sequences, ESC-prefixed Alt keys and
// function keys into PC key codes.
//
// The views are laid out for a PC's text screen of at least 80 by 25: a
// smaller terminal is told so, in place of boxes it could not show whole,
// and keys wait until it has been made large enough.
#pragma once

#include "tv/back_end.h"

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
  bool active_ = false;
  bool manyColours_ = false;
  short pairs_[256] = {};
  short nextPair_ = 1;
};
