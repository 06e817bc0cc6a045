// The one screen of the program: which back end shows it, the back buffer,
// and the view tree painted into it.
#pragma once

#include "tv/back_end.h"
#include "tv/screen_cell.h"

class TView;

class TScreen {
 public:
  // The back end is not owned. Without one, the terminal back end is
  // created on first use.
  static void setBackEnd(TBackEnd* backEnd);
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

  // The program is gone: nothing is painted any more, and a terminal back
  // end made here is given back (a back end set from outside stays set).
  static void endProgram();
  // Forget the back end and its terminal (end of a test).
  static void shutDown();
};

// Wait the given number of milliseconds. The headless back end only
// advances its virtual clock.
void delay_ms(unsigned ms);
