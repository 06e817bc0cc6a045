#include "tv/frame.h"

#include <string>

#include "tv/window.h"

namespace {

struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
constexpr FrameChars kActive{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
constexpr FrameChars kPassive{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  eventMask |= evBroadcast;
}

TPalette& TFrame::getPalette() const {
  static TPalette palette("\x01\x01\x02\x02\x03", 5);
  return palette;
}

void TFrame::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfDragging)) drawView();
}

void TFrame::draw() {
  auto* window = owner != nullptr ? owner->asWindow() : nullptr;
  const bool active = owner != nullptr && (owner->state & sfActive);
  const bool dragging = owner != nullptr && (owner->state & sfDragging);
  const FrameChars& f = active && !dragging ? kActive : kPassive;
  const uint8_t cFrame = mapColor(active ? 3 : 1);
  const uint8_t cTitle = mapColor(active ? 4 : 2);
  const uint8_t cIcon = mapColor(active ? 5 : 1);

  TDrawBuffer top;
  top.moveChar(0, f.horizontal, cFrame, size.x);
  top.putChar(0, f.topLeft);
  top.putChar(size.x - 1, f.topRight);
  int reserved = 0;  // columns the icons take on the right
  if (window != nullptr) {
    if (active && (window->flags & wfClose)) top.moveStr(2, "[\xFE]", cIcon);
    if (active && (window->flags & wfZoom)) {
      TPoint minSize, maxSize;
      window->sizeLimits(minSize, maxSize);
      top.moveStr(size.x - 5, window->size == maxSize ? "[\x12]" : "[\x18]", cIcon);
      reserved = 5;
    }
    if (window->number != wnNoNumber && window->number < 10) {
      const char digit[2] = {static_cast<char>('0' + window->number), 0};
      top.moveStr(size.x - 3 - reserved, digit, cFrame);
    }
    const char* title = window->getTitle(size.x - 10);
    if (title != nullptr && *title) {
      std::string t = std::string(" ") + title + " ";
      const int room = size.x - 10;
      if (room > 0 && static_cast<int>(t.size()) > room) t.resize(room);
      if (room > 0) top.moveStr((size.x - static_cast<int>(t.size())) / 2, t.c_str(), cTitle);
    }
  }
  writeLine(0, 0, size.x, 1, top);

  TDrawBuffer middle;
  middle.moveChar(0, ' ', cFrame, size.x);
  middle.putChar(0, f.vertical);
  middle.putChar(size.x - 1, f.vertical);
  // The inside is filled too: a dialog's controls do not cover all of it.
  writeLine(0, 1, size.x, size.y - 2, middle);

  TDrawBuffer bottom;
  bottom.moveChar(0, f.horizontal, cFrame, size.x);
  bottom.putChar(0, f.bottomLeft);
  bottom.putChar(size.x - 1, f.bottomRight);
  if (active && window != nullptr && (window->flags & wfGrow)) {
    bottom.moveChar(size.x - 2, '\xC4', cIcon, 1);
    bottom.moveChar(size.x - 1, '\xD9', cIcon, 1);
  }
  writeLine(0, size.y - 1, size.x, 1, bottom);
}
