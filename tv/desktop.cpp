#include "tv/desktop.h"

#include "tv/keys.h"

const char TDeskTop::defaultBkgrnd = '\xB0';

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
  growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
  TDrawBuffer b;
  b.moveChar(0, pattern, getColor(0x01) & 0xFF, size.x);
  writeLine(0, 0, size.x, size.y, b);
}

TPalette& TBackground::getPalette() const {
  static TPalette palette("\x01", 1);
  return palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  background = initBackground(getExtent());
  if (background != nullptr) insert(background);
}

TBackground* TDeskTop::initBackground(TRect r) { return new TBackground(r, defaultBkgrnd); }

void TDeskTop::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmNext:
        // The front window goes to the back, just above the background, so
        // the one behind it comes up.
        if (current != nullptr && current != background) {
          TView* front = current;
          remove(front);
          const std::vector<TView*>& v = subviews();
          TView* target = nullptr;
          for (TView* w : v)
            if (w != background) {
              target = w;
              break;
            }
          insertBehind(front, target);
          resetCurrent();
        }
        clearEvent(event);
        break;
      case cmPrev:
        clearEvent(event);
        break;
      default:
        break;
    }
  }
}
