// The PC's text screen drawn on a person's terminal: each cell's character
// from code page 437 as UTF-8, its attribute as the terminal's colours (the
// sixteen CGA colours on the eight ANSI ones and their bright forms; the
// blink bit left out), and DOS's cursor, shown or hidden as DOS has it. It
// is drawn again when it has changed: at once when the person is to type,
// else at most every so often, so that a program printing a character at a
// time is not slowed to the terminal's pace.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "sim/bios/text_screen.h"

namespace dosboot {

// The screen's lines as a person reads them: UTF-8, trailing blanks and the
// blank lines at the bottom left out.
std::string screenText(const sim::TextScreen& screen);

class ScreenOnTerminal {
 public:
  ScreenOnTerminal(const sim::TextScreen& screen, std::ostream& out) : screen_(screen), out_(out) {}
  // `now`: whatever the time since the last drawing.
  void update(bool now);
  // Drawn in full at the next update (something else was on the terminal).
  void invalidate() { cells_.clear(); }

  // The escape codes that set the terminal's colours to an attribute's.
  static std::string colours(uint8_t attribute);

 private:
  static constexpr std::chrono::milliseconds kRedrawGap{50};
  const sim::TextScreen& screen_;
  std::ostream& out_;
  std::vector<sim::ScreenCell> cells_;  // as last drawn; none before the first
  int row_ = -1, column_ = -1;
  bool visible_ = false;
  std::chrono::steady_clock::time_point looked_at_;
};

}  // namespace dosboot
