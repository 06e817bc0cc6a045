#include "tv/label.h"

#include "tv/group.h"
#include "tv/keys.h"

TLabel::TLabel(const TRect& bounds, const char* aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
  options |= ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
  growMode = 0;
}

TPalette& TLabel::getPalette() const {
  static TPalette palette("\x07\x08\x09\x09", 4);
  return palette;
}

void TLabel::shutDown() {
  link = nullptr;
  TStaticText::shutDown();
}

void TLabel::draw() {
  const TAttrPair color = light ? getColor(0x0402) : getColor(0x0301);
  TDrawBuffer b;
  b.moveChar(0, ' ', color & 0xFF, size.x);
  if (!text.empty()) b.moveCStr(1, text.c_str(), color);
  writeLine(0, 0, size.x, 1, b);
}

void TLabel::handleEvent(TEvent& event) {
  TStaticText::handleEvent(event);
  if (event.what == evKeyDown) {
    const char c = hotKey(text.c_str());
    if (c == 0 || link == nullptr) return;
    const uint16_t key = event.keyDown.keyCode;
    const bool altHit = key == getAltCode(c);
    const bool letterHit = owner != nullptr && owner->phase == TGroup::phPostProcess &&
                           getAltChar(key) == 0 &&
                           asciiUpper(static_cast<char>(event.keyDown.charCode())) == c;
    if ((altHit || letterHit) && (link->options & ofSelectable) && !(link->state & sfDisabled)) {
      link->focus();
      clearEvent(event);
    }
  } else if (event.what == evBroadcast && link != nullptr &&
             (event.message.command == cmReceivedFocus ||
              event.message.command == cmReleasedFocus)) {
    light = (link->state & sfFocused) != 0;
    drawView();
  }
}
