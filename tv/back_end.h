// The seam between the views and the outside: views draw cells into a back
// buffer; a back end shows that buffer and supplies key events. One back end
// drives the terminal, the other is read by tests. The program chooses: a
// test sets its own, a program started without one gets the terminal's.
#pragma once

#include <memory>

#include "tv/event.h"
#include "tv/geometry.h"
#include "tv/screen_cell.h"

class TBackEnd {
 public:
  virtual ~TBackEnd() = default;

  virtual TPoint screenSize() const = 0;
  // Show the buffer; the cursor is drawn at the given cell when visible.
  virtual void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) = 0;
  // Wait up to timeout_ms for an event; false when none came. A change of
  // the screen size arrives as the broadcast cmScreenChanged. Input that
  // can never come again (a script that has run out) arrives as cmCancel,
  // again and again, so that every modal loop ends.
  virtual bool pollEvent(TEvent& event, int timeout_ms) = 0;
  virtual void delay_ms(unsigned ms) = 0;
  // Give the terminal back (before a program prints to it again).
  virtual void suspend() {}
};

// The back end of the terminal the program was started from.
std::unique_ptr<TBackEnd> makeTerminalBackEnd();
// A wait on the platform's own clock, where no back end keeps time; it
// lives beside makeTerminalBackEnd (the host sleeps, DOS waits on the tick).
void platformDelay_ms(unsigned ms);
