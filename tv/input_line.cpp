#include "tv/input_line.h"

#include <string.h>

#include <algorithm>

#include "tv/keys.h"

TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), maxLen(aMaxLen > 0 ? aMaxLen : 0) {
  state |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

// 1 passive, 2 active, 3 selected text, 4 arrows.
TPalette& TInputLine::getPalette() const {
  static TPalette palette("\x13\x13\x14\x15", 4);
  return palette;
}

void TInputLine::draw() {
  const uint8_t color = (state & sfFocused) ? mapColor(2) : mapColor(1);
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  const int inner = std::max(0, size.x - 2);
  const int n = std::min<int>(inner, static_cast<int>(data.size()) - firstPos);
  if (n > 0) b.moveBuf(1, data.data() + firstPos, color, n);
  // Arrows show that the text goes on beyond the edges.
  if (firstPos > 0) b.moveChar(0, '\x11', mapColor(4), 1);
  if (static_cast<int>(data.size()) - firstPos > inner) b.moveChar(size.x - 1, '\x10', mapColor(4), 1);
  if ((state & sfFocused) && hasSelection()) {
    const int from = std::max(selStart - firstPos, 0);
    const int to = std::min(selEnd - firstPos, inner);
    for (int i = from; i < to; ++i) b.putAttribute(1 + i, mapColor(3));
  }
  writeLine(0, 0, size.x, size.y, b);
  cursor = {curPos - firstPos + 1, 0};
}

void TInputLine::adjustView() {
  const int inner = std::max(1, size.x - 2);
  if (curPos < firstPos) firstPos = curPos;
  if (curPos - firstPos >= inner) firstPos = curPos - inner + 1;
  if (firstPos < 0) firstPos = 0;
  cursor = {curPos - firstPos + 1, 0};
  drawView();
}

void TInputLine::selectAll(bool enable) {
  selStart = 0;
  selEnd = enable ? static_cast<int>(data.size()) : 0;
  curPos = selEnd;
  firstPos = 0;
  adjustView();
}

void TInputLine::deleteSelection() {
  if (!hasSelection()) return;
  data.erase(selStart, selEnd - selStart);
  curPos = selStart;
  selStart = selEnd = 0;
}

void TInputLine::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if ((aState & sfSelected) || ((aState & sfActive) && (state & sfSelected))) selectAll(enable);
}

void TInputLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what != evKeyDown || !(state & sfSelected)) return;
  const uint16_t key = event.keyDown.keyCode;
  const int len = static_cast<int>(data.size());
  bool handled = true;
  const bool extend = (event.keyDown.controlKeyState & kbShift) != 0;
  const int before = curPos;
  switch (key) {
    case kbLeft:
      if (curPos > 0) --curPos;
      break;
    case kbRight:
      if (curPos < len) ++curPos;
      break;
    case kbHome:
      curPos = 0;
      break;
    case kbEnd:
      curPos = len;
      break;
    case kbBack:
      if (hasSelection())
        deleteSelection();
      else if (curPos > 0)
        data.erase(--curPos, 1);
      break;
    case kbDel:
      if (hasSelection())
        deleteSelection();
      else if (curPos < len)
        data.erase(curPos, 1);
      break;
    default: {
      const uint8_t c = event.keyDown.charCode();
      if (c >= ' ' && getAltChar(key) == 0 && key != kbEnter && key != kbEsc && key != kbTab) {
        deleteSelection();
        if (static_cast<int>(data.size()) < maxLen) data.insert(data.begin() + curPos++, static_cast<char>(c));
      } else {
        handled = false;
      }
      break;
    }
  }
  if (!handled) return;
  const bool moved = key == kbLeft || key == kbRight || key == kbHome || key == kbEnd;
  if (moved && extend) {
    // Grow the selection from the end the cursor left.
    if (!hasSelection()) selStart = selEnd = before;
    if (before == selStart)
      selStart = curPos;
    else
      selEnd = curPos;
    if (selStart > selEnd) std::swap(selStart, selEnd);
  } else if (moved) {
    selStart = selEnd = 0;
  }
  adjustView();
  clearEvent(event);
}

size_t TInputLine::dataSize() { return static_cast<size_t>(maxLen) + 1; }

void TInputLine::getData(void* rec) {
  char* out = static_cast<char*>(rec);
  const size_t n = std::min(data.size(), static_cast<size_t>(maxLen));
  memcpy(out, data.data(), n);
  out[n] = '\0';
}

void TInputLine::setData(void* rec) {
  const char* in = static_cast<const char*>(rec);
  // The record holds at most maxLen characters; it need not be terminated.
  data.assign(in, strnlen(in, static_cast<size_t>(maxLen)));
  selectAll(true);
}
