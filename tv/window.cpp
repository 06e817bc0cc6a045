#include "tv/window.h"

#include "tv/frame.h"
#include "tv/keys.h"
#include "tv/scroll_bar.h"

TWindow::TWindow(const TRect& bounds, const char* aTitle, short aNumber)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(aTitle != nullptr ? aTitle : "") {
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  frame = initFrame(getExtent());
  if (frame != nullptr) insert(frame);
}

TWindow::~TWindow() = default;

TFrame* TWindow::initFrame(TRect r) { return new TFrame(r); }

void TWindow::close() {
  if (valid(cmClose)) TObject::destroy(this);
}

const char* TWindow::getTitle(short) { return title.c_str(); }

TPalette& TWindow::getPalette() const {
  static TPalette blue("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8);
  static TPalette cyan("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
  static TPalette gray("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
  switch (palette) {
    case wpCyanWindow:
      return cyan;
    case wpGrayWindow:
      return gray;
    default:
      return blue;
  }
}

void TWindow::setState(uint16_t aState, bool enable) {
  TGroup::setState(aState, enable);
  if (aState & sfSelected) {
    setState(sfActive, enable);
    auto windowCommand = [&](uint16_t command, bool wanted) {
      if (enable && wanted)
        enableCommand(command);
      else
        disableCommand(command);
    };
    windowCommand(cmNext, true);
    windowCommand(cmPrev, true);
    windowCommand(cmClose, (flags & wfClose) != 0);
    windowCommand(cmZoom, (flags & wfZoom) != 0);
    windowCommand(cmResize, (flags & (wfMove | wfGrow)) != 0);
  }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
  TView::sizeLimits(min, max);
  min = minWinSize;
}

TScrollBar* TWindow::standardScrollBar(uint16_t aOptions) {
  const TRect r = getExtent();
  TRect bounds = (aOptions & sbVertical) ? TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)
                                         : TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto* s = new TScrollBar(bounds);
  insert(s);
  if (aOptions & sbHandleKeyboard) s->options |= ofPostProcess;
  return s;
}

void TWindow::zoom() {
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  if (size != maxSize) {
    zoomRect = getBounds();
    TRect r(0, 0, maxSize.x, maxSize.y);
    locate(r);
  } else {
    locate(zoomRect);
  }
}

void TWindow::dragFromKeyboard() {
  const TRect saved = getBounds();
  setState(sfDragging, true);
  for (;;) {
    TEvent e;
    getEvent(e);
    if (e.what == evCommand && e.message.command == cmCancel) {
      // Abandoned: the window stays where it is and the loop that runs it
      // hears of the cancel too.
      putEvent(e);
      break;
    }
    if (e.what != evKeyDown) continue;
    const uint16_t key = e.keyDown.keyCode;
    if (key == kbEnter) break;
    if (key == kbEsc) {
      TRect r = saved;
      locate(r);
      break;
    }
    int dx = 0, dy = 0;
    if (key == kbLeft) dx = -1;
    if (key == kbRight) dx = 1;
    if (key == kbUp) dy = -1;
    if (key == kbDown) dy = 1;
    if (dx == 0 && dy == 0) continue;
    TRect r = getBounds();
    if ((e.keyDown.controlKeyState & kbShift) && (flags & wfGrow)) {
      r.b.x += dx;
      r.b.y += dy;
      TPoint minSize, maxSize;
      sizeLimits(minSize, maxSize);
      if (r.width() < minSize.x || r.height() < minSize.y) continue;
      if (owner != nullptr && (r.b.x > owner->size.x || r.b.y > owner->size.y)) continue;
    } else if (flags & wfMove) {
      r.move(dx, dy);
      // Keep at least the title row and a corner on the owner.
      if (owner != nullptr &&
          (r.a.y < 0 || r.a.y >= owner->size.y || r.b.x <= 1 || r.a.x >= owner->size.x - 1))
        continue;
    }
    locate(r);
  }
  setState(sfDragging, false);
}

void TWindow::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what == evCommand) {
    const bool forMe = event.message.infoPtr == nullptr || event.message.infoPtr == this;
    switch (event.message.command) {
      case cmResize:
        if ((flags & (wfMove | wfGrow)) && forMe) {
          clearEvent(event);
          dragFromKeyboard();
        }
        break;
      case cmClose:
        if ((flags & wfClose) && forMe) {
          clearEvent(event);
          if (state & sfModal) {
            TEvent e = TEvent::command(cmCancel, this);
            putEvent(e);
          } else {
            close();
          }
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) && forMe) {
          clearEvent(event);
          zoom();
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    // The window keys work even where the status line does not name them.
    if (event.keyDown.keyCode == kbF5 && (flags & wfZoom)) {
      clearEvent(event);
      zoom();
    } else if (event.keyDown.keyCode == kbCtrlF5 && (flags & (wfMove | wfGrow))) {
      clearEvent(event);
      dragFromKeyboard();
    } else if (event.keyDown.keyCode == kbTab) {
      focusNext(true);
      clearEvent(event);
    } else if (event.keyDown.keyCode == kbShiftTab) {
      focusNext(false);
      clearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
             reinterpret_cast<intptr_t>(event.message.infoPtr) == number && number != 0 &&
             (options & ofSelectable)) {
    select();
    clearEvent(event);
  }
}
