#include "tv/cluster.h"

#include <string.h>

#include <algorithm>

#include "tv/group.h"
#include "tv/keys.h"

TCluster::TCluster(const TRect& bounds, TSItem* aStrings) : TView(bounds) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  while (aStrings != nullptr) {
    strings.push_back(aStrings->value);
    TSItem* next = aStrings->next;
    delete aStrings;
    aStrings = next;
  }
  setCursor(2, 0);
  showCursor();
}

TPalette& TCluster::getPalette() const {
  static TPalette palette("\x10\x11\x12\x12\x1F", 5);
  return palette;
}

TPoint TCluster::itemPosition(int item) const {
  const int rows = std::max(1, size.y);
  int x = 0;
  // Each column is as wide as its widest item plus the marker.
  for (int column = 0; column < item / rows; ++column) {
    int width = 0;
    for (int i = column * rows; i < (column + 1) * rows && i < static_cast<int>(strings.size()); ++i)
      width = std::max(width, cstrlen(strings[i].c_str()) + 6);
    x += width;
  }
  return {x, item % rows};
}

void TCluster::drawBox(const char* icon, char marker) {
  const TAttrPair normal = getColor(0x0301);
  const TAttrPair selected = getColor(0x0402);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', normal & 0xFF, size.x);
    for (int i = 0; i < static_cast<int>(strings.size()); ++i) {
      const TPoint p = itemPosition(i);
      if (p.y != y) continue;
      const TAttrPair color = (i == sel && (state & sfFocused)) ? selected : normal;
      b.moveStr(p.x, icon, color & 0xFF);
      if (mark(i)) b.putChar(p.x + 2, marker);
      b.moveCStr(p.x + 5, strings[i].c_str(), color);
    }
    writeLine(0, y, size.x, 1, b);
  }
  const TPoint p = itemPosition(sel);
  cursor = {p.x + 2, p.y};
}

void TCluster::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & sfFocused) drawView();
}

void TCluster::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what != evKeyDown) return;
  const int count = static_cast<int>(strings.size());
  if (count == 0) return;
  const uint16_t key = event.keyDown.keyCode;
  if (state & sfFocused) {
    int next = sel;
    const int rows = std::max(1, size.y);
    switch (key) {
      case kbUp:
        next = (sel + count - 1) % count;
        break;
      case kbDown:
        next = (sel + 1) % count;
        break;
      case kbLeft:
        next = sel - rows >= 0 ? sel - rows : (sel + count - 1) % count;
        break;
      case kbRight:
        next = sel + rows < count ? sel + rows : (sel + 1) % count;
        break;
      default:
        break;
    }
    if (next != sel || key == kbUp || key == kbDown || key == kbLeft || key == kbRight) {
      sel = next;
      movedTo(sel);
      drawView();
      clearEvent(event);
      return;
    }
    if (event.keyDown.charCode() == ' ') {
      press(sel);
      drawView();
      clearEvent(event);
      return;
    }
  }
  // An item's hot key picks it and brings the focus here.
  for (int i = 0; i < count; ++i) {
    const char c = hotKey(strings[i].c_str());
    if (c == 0) continue;
    const bool altHit = key == getAltCode(c);
    const bool letterHit = getAltChar(key) == 0 &&
                           asciiUpper(static_cast<char>(event.keyDown.charCode())) == c &&
                           ((state & sfFocused) ||
                            (owner != nullptr && owner->phase == TGroup::phPostProcess));
    if (altHit || letterHit) {
      if (focus()) {
        sel = i;
        movedTo(sel);
        press(sel);
        drawView();
      }
      clearEvent(event);
      return;
    }
  }
}

size_t TCluster::dataSize() { return sizeof(uint16_t); }

void TCluster::getData(void* rec) { memcpy(rec, &value, sizeof(value)); }

void TCluster::setData(void* rec) {
  memcpy(&value, rec, sizeof(value));
  drawView();
}

void TRadioButtons::draw() { drawBox(" ( ) ", '\x07'); }

bool TRadioButtons::mark(int item) { return item == value; }

void TRadioButtons::press(int item) { value = static_cast<uint16_t>(item); }

void TRadioButtons::movedTo(int item) { value = static_cast<uint16_t>(item); }

void TRadioButtons::setData(void* rec) {
  TCluster::setData(rec);
  // A value past the last item picks nothing visible; keep the cursor sane.
  sel = value < strings.size() ? value : 0;
}
