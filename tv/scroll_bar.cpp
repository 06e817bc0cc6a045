#include "tv/scroll_bar.h"

#include "tv/group.h"
#include "tv/keys.h"

namespace {
// up/left arrow, down/right arrow, page area, thumb
constexpr char kVChars[4] = {'\x1E', '\x1F', '\xB1', '\xFE'};
constexpr char kHChars[4] = {'\x11', '\x10', '\xB1', '\xFE'};
}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  growMode = vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

TPalette& TScrollBar::getPalette() const {
  static TPalette palette("\x04\x05\x05", 3);
  return palette;
}

int TScrollBar::thumbPos() const {
  const int length = (vertical() ? size.y : size.x) - 2;  // cells between the arrows
  if (length <= 1 || maxVal <= minVal) return 1;
  return 1 + static_cast<int>((static_cast<long>(value - minVal) * (length - 1) + (maxVal - minVal) / 2) /
                              (maxVal - minVal));
}

void TScrollBar::draw() {
  const char* chars = vertical() ? kVChars : kHChars;
  const uint8_t page = mapColor(1);
  const uint8_t arrows = mapColor(2);
  const int length = vertical() ? size.y : size.x;
  TDrawBuffer b;
  b.moveChar(0, chars[0], arrows, 1);
  b.moveChar(1, chars[2], page, length - 2);
  b.moveChar(length - 1, chars[1], arrows, 1);
  if (length > 2) b.moveChar(thumbPos(), chars[3], arrows, 1);
  if (vertical()) {
    for (int y = 0; y < length; ++y) {
      TDrawBuffer cell;
      cell.moveChar(0, static_cast<char>(b[y].ch), b[y].attr, 1);
      writeLine(0, y, 1, 1, cell);
    }
  } else {
    writeLine(0, 0, size.x, 1, b);
  }
}

void TScrollBar::scrollDraw() { message(owner, evBroadcast, cmScrollBarChanged, this); }

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  if (aMax < aMin) aMax = aMin;
  if (aValue < aMin) aValue = aMin;
  if (aValue > aMax) aValue = aMax;
  const int old = value;
  value = aValue;
  minVal = aMin;
  maxVal = aMax;
  pgStep = aPgStep;
  arStep = aArStep;
  drawView();
  if (old != value) scrollDraw();
}

void TScrollBar::setRange(int aMin, int aMax) { setParams(value, aMin, aMax, pgStep, arStep); }
void TScrollBar::setStep(int aPgStep, int aArStep) { setParams(value, minVal, maxVal, aPgStep, aArStep); }
void TScrollBar::setValue(int aValue) { setParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what != evKeyDown || !(state & sfVisible)) return;
  int v = value;
  const uint16_t key = event.keyDown.keyCode;
  if (vertical()) {
    switch (key) {
      case kbUp: v -= arStep; break;
      case kbDown: v += arStep; break;
      case kbPgUp: v -= pgStep; break;
      case kbPgDn: v += pgStep; break;
      default: return;
    }
  } else {
    switch (key) {
      case kbLeft: v -= arStep; break;
      case kbRight: v += arStep; break;
      case kbHome: v = minVal; break;
      case kbEnd: v = maxVal; break;
      default: return;
    }
  }
  setValue(v);
  clearEvent(event);
}
