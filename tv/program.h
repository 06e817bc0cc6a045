// The program: the root group holding desktop, status line and menu bar,
// owner of the event loop and of the pending-event slot, and the source of
// every view's events (the pending event, else the back end). Built without
// a back end set, it runs on the terminal. TApplication is what programs
// derive from.
#pragma once

#include "tv/group.h"

class TStatusLine;
class TMenuBar;
class TDeskTop;
class TWindow;
class TDialog;

// The factories a program is built from; a derived application passes its
// own (classes deriving from TApplication initialise this virtual base).
class TProgInit {
 public:
  using StatusLineFactory = TStatusLine* (*)(TRect);
  using MenuBarFactory = TMenuBar* (*)(TRect);
  using DeskTopFactory = TDeskTop* (*)(TRect);

  TProgInit();
  TProgInit(StatusLineFactory cStatusLine, MenuBarFactory cMenuBar, DeskTopFactory cDeskTop);
  virtual ~TProgInit() = default;

 protected:
  StatusLineFactory createStatusLine = nullptr;
  MenuBarFactory createMenuBar = nullptr;
  DeskTopFactory createDeskTop = nullptr;
};

class TProgram : public TGroup, public virtual TProgInit {
 public:
  TProgram();
  ~TProgram() override;

  void getEvent(TEvent& event) override;
  void putEvent(TEvent& event) override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  virtual void idle();
  virtual void run();
  void shutDown() override;

  TWindow* insertWindow(TWindow* window);
  // Run a dialog in the desktop, loading it from and storing it back into
  // data (unless cancelled), then destroy it.
  uint16_t executeDialog(TDialog* dialog, void* data = nullptr);
  // Follow a new screen size: the program and its views are re-laid out.
  void setScreenSize(TPoint newSize);

  static TStatusLine* initStatusLine(TRect r);
  static TMenuBar* initMenuBar(TRect r);
  static TDeskTop* initDeskTop(TRect r);

  static TProgram* application;
  static TStatusLine* statusLine;
  static TMenuBar* menuBar;
  static TDeskTop* deskTop;
  static TEvent pending;
};

class TApplication : public TProgram {
 public:
  TApplication();
  ~TApplication() override;
  // Give the terminal back to text output, and take it again.
  virtual void suspend();
  virtual void resume();
};
