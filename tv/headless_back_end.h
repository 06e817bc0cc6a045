// A back end without a terminal, for tests: input is a script of events
// (and of checks to run when the program next waits for input), output is
// a copy of the screen that tests read cell by cell. Delays only advance
// a virtual clock. Once the script has run out, every event is cmCancel,
// so a test can never hang waiting for a key.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tv/back_end.h"

class THeadlessBackEnd : public TBackEnd {
 public:
  explicit THeadlessBackEnd(int width = 80, int height = 25);

  // script
  void pushKey(uint16_t keyCode, uint16_t controlKeyState = 0);
  void pushEvent(const TEvent& event);
  // Runs when the program next waits for input, with the screen shown.
  void pushCall(std::function<void()> call);
  // Type a text, one key per character.
  void pushText(const std::string& text);
  // Change the screen size; the program hears of it as the next event.
  void resize(int width, int height);

  // what is shown
  const TScreenBuffer& screen() const { return screen_; }
  TScreenCell cell(int x, int y) const { return screen_.at(x, y); }
  // One row as UTF-8 text.
  std::string row(int y) const;
  // The whole screen as lines of UTF-8 text.
  std::vector<std::string> lines() const;
  std::string text() const;
  TPoint cursorPosition() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }
  int flushCount() const { return flushes_; }
  uint64_t elapsed_ms() const { return elapsed_ms_; }

  // TBackEnd
  TPoint screenSize() const override { return {screen_.width(), screen_.height()}; }
  void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) override;
  bool pollEvent(TEvent& event, int timeout_ms) override;
  void delay_ms(unsigned ms) override { elapsed_ms_ += ms; }

 private:
  struct Step {
    TEvent event;
    std::function<void()> call;
  };
  std::deque<Step> script_;
  TScreenBuffer screen_;
  TPoint cursor_;
  bool cursorVisible_ = false;
  int flushes_ = 0;
  uint64_t elapsed_ms_ = 0;
};
