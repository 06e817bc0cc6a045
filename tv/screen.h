// The one screen of the program: which back end shows it, the back buffer,
// and the view tree painted into it.
#pragma once

#include <memory>

#include "tv/back_end.h"
#include "tv/screen_cell.h"

class TView;

class TScreen {
 public:
  // A back end set from outside (a test's) is not owned and stays set.
  static void setBackEnd(TBackEnd* backEnd);
  // One handed over by the program is given back when the program ends.
  static void adoptBackEnd(std::unique_ptr<TBackEnd> backEnd);
  // Before any is set: a screen that shows nothing and whose input has
  // already run out.
  static TBackEnd& backEnd();
  static bool hasBackEnd();
  static TScreenBuffer& buffer();

  // The view whose tree is painted (the application).
  static void setRoot(TView* root);
  static TView* root();

  // Repaint the whole tree and show it, unless updates are locked; then
  // the repaint happens when the lock is released.
  static void requestUpdate();
  static void lockUpdates();
  // paintNow false: only mark the screen for the next update (a view
  // still being constructed cannot be drawn yet).
  static void unlockUpdates(bool paintNow = true);
  // Repaint if something asked for it, and show the buffer.
  static void update();

  // The program is gone: nothing is painted any more, and an adopted back
  // end is given back (its terminal returns to text output).
  static void endProgram();
  // Forget the back end and its terminal (end of a test).
  static void shutDown();
};

// Wait the given number of milliseconds. The headless back end only
// advances its virtual clock.
void delay_ms(unsigned ms);
