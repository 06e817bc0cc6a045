// A scroller: a view onto a larger area of limit.x columns by limit.y rows,
// shifted by delta, optionally tied to a horizontal and a vertical scroll
// bar that move it.
#pragma once

#include "tv/view.h"

class TScrollBar;

class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

  void changeBounds(const TRect& bounds) override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  void setLimit(int x, int y);
  void scrollTo(int x, int y);
  virtual void scrollDraw();
  void shutDown() override;

  TPoint delta;
  TPoint limit;
  TScrollBar* hScrollBar = nullptr;
  TScrollBar* vScrollBar = nullptr;

 private:
  void showSBar(TScrollBar* s);
  void clampDelta();
};
