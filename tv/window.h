// A window: a framed group with a title and a number that can be moved,
// resized, zoomed to fill its owner and closed, all from the keyboard.
#pragma once

#include <string>

#include "tv/group.h"

class TFrame;
class TScrollBar;

constexpr uint8_t wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
constexpr short wnNoNumber = 0;
constexpr short wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2;

// scroll bar options for standardScrollBar
constexpr uint16_t sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002;

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, const char* aTitle, short aNumber);
  ~TWindow() override;
  TWindow* asWindow() override { return this; }

  static TFrame* initFrame(TRect r);
  virtual void close();
  virtual const char* getTitle(short maxSize);
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  void setState(uint16_t aState, bool enable) override;
  void sizeLimits(TPoint& min, TPoint& max) override;
  TScrollBar* standardScrollBar(uint16_t aOptions);
  virtual void zoom();
  // Move (arrows) or resize (Shift+arrows) from the keyboard until Enter;
  // Esc puts the window back.
  void dragFromKeyboard();

  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  short number = wnNoNumber;
  short palette = wpBlueWindow;
  TFrame* frame = nullptr;
  std::string title;
};

constexpr TPoint minWinSize{16, 6};
