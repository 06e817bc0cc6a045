#include "tv/scroller.h"

#include <algorithm>

#include "tv/scroll_bar.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar) {
  options |= ofSelectable;
  eventMask |= evBroadcast;
}

void TScroller::shutDown() {
  hScrollBar = nullptr;
  vScrollBar = nullptr;
  TView::shutDown();
}

TPalette& TScroller::getPalette() const {
  static TPalette palette("\x06\x07", 2);
  return palette;
}

void TScroller::clampDelta() {
  delta.x = std::max(0, std::min(delta.x, std::max(0, limit.x - size.x)));
  delta.y = std::max(0, std::min(delta.y, std::max(0, limit.y - size.y)));
}

void TScroller::setLimit(int x, int y) {
  limit = {std::max(0, x), std::max(0, y)};
  if (hScrollBar != nullptr)
    hScrollBar->setParams(hScrollBar->value, 0, std::max(0, limit.x - size.x), std::max(1, size.x - 1), 1);
  if (vScrollBar != nullptr)
    vScrollBar->setParams(vScrollBar->value, 0, std::max(0, limit.y - size.y), std::max(1, size.y - 1), 1);
  clampDelta();
  scrollDraw();
}

void TScroller::scrollTo(int x, int y) {
  if (hScrollBar != nullptr) hScrollBar->setValue(x);
  if (vScrollBar != nullptr) vScrollBar->setValue(y);
  if (hScrollBar == nullptr) delta.x = x;
  if (vScrollBar == nullptr) delta.y = y;
  scrollDraw();
}

void TScroller::scrollDraw() {
  TPoint d = delta;
  if (hScrollBar != nullptr) d.x = hScrollBar->value;
  if (vScrollBar != nullptr) d.y = vScrollBar->value;
  delta = d;
  clampDelta();
  drawView();
}

void TScroller::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  setLimit(limit.x, limit.y);
}

void TScroller::showSBar(TScrollBar* s) {
  if (s == nullptr) return;
  if (getState(sfActive | sfSelected))
    s->show();
  else
    s->hide();
}

void TScroller::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfSelected)) {
    showSBar(hScrollBar);
    showSBar(vScrollBar);
  }
}

void TScroller::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) &&
      event.message.infoPtr != nullptr)
    scrollDraw();
}
