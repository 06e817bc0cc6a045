#include "tv/button.h"

#include "tv/group.h"
#include "tv/keys.h"

TButton::TButton(const TRect& bounds, const char* aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds),
      title(aTitle != nullptr ? aTitle : ""),
      command(aCommand),
      flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
  if (!commandEnabled(aCommand)) state |= sfDisabled;
}

TPalette& TButton::getPalette() const {
  static TPalette palette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
  return palette;
}

void TButton::draw() {
  TAttrPair color;
  if (state & sfDisabled)
    color = getColor(0x0404);
  else if ((state & sfSelected) && (state & sfFocused))
    color = getColor(0x0703);
  else if (amDefault)
    color = getColor(0x0602);
  else
    color = getColor(0x0501);
  const uint8_t shadow = getColor(8) & 0xFF;
  const int bodyWidth = size.x - 1;
  const int titleRow = (size.y - 1) / 2;
  for (int y = 0; y < size.y - 1; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color & 0xFF, bodyWidth);
    b.moveChar(bodyWidth, y == 0 ? '\xDC' : '\xDB', shadow, 1);
    if (y == titleRow) {
      const int l = cstrlen(title.c_str());
      int x = (flags & bfLeftJust) ? 1 : (bodyWidth - l) / 2;
      if (x < 0) x = 0;
      b.moveCStr(x, title.c_str(), color);
    }
    writeLine(0, y, size.x, 1, b);
  }
  TDrawBuffer bottom;
  bottom.moveChar(0, ' ', shadow, 1);
  bottom.moveChar(1, '\xDF', shadow, size.x - 1);
  writeLine(0, size.y - 1, size.x, 1, bottom);
}

void TButton::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evKeyDown) {
    const char c = hotKey(title.c_str());
    const uint16_t key = event.keyDown.keyCode;
    const char typed = asciiUpper(static_cast<char>(event.keyDown.charCode()));
    const bool altHit = c != 0 && key == getAltCode(c);
    const bool letterHit = owner != nullptr && owner->phase == TGroup::phPostProcess && c != 0 &&
                           typed == c && getAltChar(key) == 0;
    const bool spaceHit = (state & sfFocused) && event.keyDown.charCode() == ' ';
    if (!(state & sfDisabled) && (altHit || letterHit || spaceHit)) {
      press();
      clearEvent(event);
    }
  } else if (event.what == evBroadcast) {
    switch (event.message.command) {
      case cmDefault:
        if (amDefault && !(state & sfDisabled)) {
          press();
          clearEvent(event);
        }
        break;
      case cmGrabDefault:
      case cmReleaseDefault:
        if ((flags & bfDefault) && event.message.infoPtr != this) {
          amDefault = event.message.command == cmReleaseDefault;
          drawView();
        }
        break;
      case cmCommandSetChanged:
        setState(sfDisabled, !commandEnabled(command));
        break;
      default:
        break;
    }
  }
}

void TButton::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & sfFocused) makeDefault(enable);
}

void TButton::makeDefault(bool enable) {
  if (flags & bfDefault) return;
  if (owner != nullptr)
    message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;
  drawView();
}

void TButton::press() {
  if (flags & bfBroadcast) {
    message(owner, evBroadcast, command, this);
  } else {
    TEvent e = TEvent::command(command, this);
    putEvent(e);
  }
}
