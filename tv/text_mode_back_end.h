// The back end of a PC's own text screen, for the DOS build: the back buffer
// goes into the colour text page at B800:0000 (80 by 25), only the cells
// that changed since the last flush; the cursor is the BIOS's (int 10h);
// keys come from the BIOS keyboard (int 16h: the enhanced functions 10h and
// 11h where the BIOS says an enhanced keyboard is there, else 00h and 01h).
// While no key is there the back end asks the BIOS again, which is also how
// DOS and resident programs see that the program is idle.
//
// It takes the screen over when made and gives it back as it found it: the
// video mode, the screen's contents, the cursor's place and shape.
#pragma once

#include <stdint.h>

#include "tv/back_end.h"

class TTextModeBackEnd : public TBackEnd {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TTextModeBackEnd();
  ~TTextModeBackEnd() override;

  TPoint screenSize() const override { return {kColumns, kRows}; }
  void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) override;
  bool pollEvent(TEvent& event, int timeout_ms) override;
  void delay_ms(unsigned ms) override { platformDelay_ms(ms); }
  // The screen, mode and cursor as they were before.
  void suspend() override;

 private:
  void takeOver();
  bool keyWaiting();

  bool active_ = false;
  bool enhanced_ = false;  // int 16h functions 10h-12h
  // What was there before.
  uint8_t savedMode_ = 3;
  uint16_t savedCursorShape_ = 0x0607;
  uint16_t savedCursorPlace_ = 0;
  uint16_t savedCells_[kColumns * kRows] = {};
  // What the screen shows now, to write only what changes.
  uint16_t shown_[kColumns * kRows] = {};
  bool shownValid_ = false;
  TPoint cursor_{-1, -1};
  bool cursorVisible_ = true;
  bool cursorKnown_ = false;
};
