#include "tv/view.h"

#include <bitset>
#include <climits>

#include "tv/group.h"
#include "tv/screen.h"

namespace {

// Window commands are off until a window is selected (TWindow turns them on).
std::bitset<256> initialDisabled() {
  std::bitset<256> d;
  for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) d.set(c);
  return d;
}

std::bitset<256>& disabledCommands() {
  static std::bitset<256> d = initialDisabled();
  return d;
}

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void TObject::destroy(TObject* o) {
  if (o == nullptr) return;
  if (auto* v = o->asView(); v != nullptr && v->owner != nullptr) v->owner->remove(v);
  o->shutDown();
  delete o;
}

TView::TView(const TRect& bounds) { setBounds(bounds); }

TView::~TView() {
  if (owner != nullptr) owner->remove(this);
}

void TView::shutDown() {
  if (owner != nullptr) owner->remove(this);
}

TRect TView::getBounds() const { return TRect(origin, origin + size); }

TRect TView::getExtent() const { return TRect(0, 0, size.x, size.y); }

void TView::setBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
  if (size.x < 0) size.x = 0;
  if (size.y < 0) size.y = 0;
}

void TView::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  drawView();
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (owner != nullptr)
    max = owner->size;
  else
    max = {INT_MAX, INT_MAX};
}

void TView::calcBounds(TRect& bounds, TPoint delta) {
  bounds = getBounds();
  if (growMode & gfGrowLoX) bounds.a.x += delta.x;
  if (growMode & gfGrowHiX) bounds.b.x += delta.x;
  if (growMode & gfGrowLoY) bounds.a.y += delta.y;
  if (growMode & gfGrowHiY) bounds.b.y += delta.y;
  TPoint minLim, maxLim;
  sizeLimits(minLim, maxLim);
  bounds.b.x = bounds.a.x + clampInt(bounds.b.x - bounds.a.x, minLim.x, maxLim.x);
  bounds.b.y = bounds.a.y + clampInt(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
}

void TView::locate(TRect& bounds) {
  TPoint minLim, maxLim;
  sizeLimits(minLim, maxLim);
  bounds.b.x = bounds.a.x + clampInt(bounds.b.x - bounds.a.x, minLim.x, maxLim.x);
  bounds.b.y = bounds.a.y + clampInt(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
  if (bounds != getBounds()) changeBounds(bounds);
}

void TView::moveTo(int x, int y) {
  TRect r(x, y, x + size.x, y + size.y);
  locate(r);
}

void TView::growTo(int x, int y) {
  TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
  locate(r);
}

TPoint TView::makeGlobal(TPoint source) const {
  for (const TView* v = this; v != nullptr; v = v->owner) source += v->origin;
  return source;
}

TPoint TView::makeLocal(TPoint source) const {
  for (const TView* v = this; v != nullptr; v = v->owner) source -= v->origin;
  return source;
}

void TView::draw() {
  TDrawBuffer b;
  b.moveChar(0, ' ', getColor(1) & 0xFF, size.x);
  writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() {
  if (exposed()) TScreen::requestUpdate();
}

bool TView::exposed() const {
  const TView* root = TScreen::root();
  for (const TView* v = this; v != nullptr; v = v->owner) {
    if (!(v->state & sfVisible)) return false;
    if (v == root) return true;
  }
  return false;
}

TRect TView::screenClip() const {
  TPoint g = makeGlobal({0, 0});
  TRect clip(g, g + size);
  for (const TView* p = owner; p != nullptr; p = p->owner) {
    TPoint pg = p->makeGlobal({0, 0});
    clip.intersect(TRect(pg, pg + p->size));
  }
  return clip;
}

void TView::writeBuf(int x, int y, int w, int h, const void* cells) {
  if (!exposed()) return;
  const auto* src = static_cast<const TScreenCell*>(cells);
  const TRect clip = screenClip();
  const TPoint g = makeGlobal({x, y});
  TScreenBuffer& screen = TScreen::buffer();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const TPoint p{g.x + col, g.y + row};
      if (clip.contains(p)) screen.put(p.x, p.y, src[row * w + col]);
    }
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
  // A draw buffer is one row; more rows than fit in it are not read.
  if (w * h > maxViewWidth) h = w > 0 ? maxViewWidth / w : 0;
  writeBuf(x, y, w, h, static_cast<const void*>(b.cells()));
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b) {
  if (w > maxViewWidth) w = maxViewWidth;
  for (int row = 0; row < h; ++row) writeBuf(x, y + row, w, 1, static_cast<const void*>(b.cells()));
}

void TView::writeChar(int x, int y, char c, uint8_t color, int count) {
  TDrawBuffer b;
  b.moveChar(0, c, mapColor(color), count);
  writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, const char* str, uint8_t color) {
  TDrawBuffer b;
  const int n = b.moveStr(0, str, mapColor(color));
  writeLine(x, y, n, 1, b);
}

TPalette& TView::getPalette() const {
  static TPalette empty;
  return empty;
}

uint8_t TView::mapColor(uint8_t color) const {
  if (color == 0) return errorAttr;
  for (const TView* cur = this; cur != nullptr; cur = cur->owner) {
    const TPalette& p = cur->getPalette();
    if (p.count() != 0) {
      if (color > p.count()) return errorAttr;
      color = p[color];
      if (color == 0) return errorAttr;
    }
  }
  return color;
}

TAttrPair TView::getColor(uint16_t color) const {
  const uint8_t lo = mapColor(color & 0xFF);
  const uint8_t hi = (color >> 8) != 0 ? mapColor(color >> 8) : 0;
  return static_cast<TAttrPair>((hi << 8) | lo);
}

void TView::setState(uint16_t aState, bool enable) {
  if (enable)
    state |= aState;
  else
    state &= ~aState;
  if (owner == nullptr) return;
  if (aState & sfVisible) {
    if (options & ofSelectable) owner->resetCurrent();
    TScreen::requestUpdate();
  }
  if (aState & (sfCursorVis | sfCursorIns | sfShadow | sfActive | sfSelected | sfDisabled))
    drawView();
  if (aState & sfFocused) {
    drawView();
    message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
  }
}

void TView::select() {
  if (!(options & ofSelectable)) return;
  if (options & ofTopSelect)
    makeFirst();
  else if (owner != nullptr)
    owner->setCurrent(this, SelectMode::normal);
}

bool TView::focus() {
  if (state & (sfSelected | sfModal)) return true;
  if (owner == nullptr) return true;
  if (!owner->focus()) return false;
  select();
  return true;
}

void TView::show() {
  if (!(state & sfVisible)) setState(sfVisible, true);
}

void TView::hide() {
  if (state & sfVisible) setState(sfVisible, false);
}

void TView::setCursor(int x, int y) {
  cursor = {x, y};
  drawView();
}

void TView::showCursor() { setState(sfCursorVis, true); }
void TView::hideCursor() { setState(sfCursorVis, false); }

void TView::makeFirst() {
  if (owner != nullptr) owner->bringToFront(this);
}

void TView::handleEvent(TEvent&) {}

void TView::clearEvent(TEvent& event) {
  event.what = evNothing;
  event.message.infoPtr = this;
}

void TView::getEvent(TEvent& event) {
  if (owner != nullptr)
    owner->getEvent(event);
  else
    event.what = evNothing;
}

void TView::putEvent(TEvent& event) {
  if (owner != nullptr) owner->putEvent(event);
}

uint16_t TView::execute() { return cmCancel; }

void TView::endModal(uint16_t command) {
  for (TGroup* p = owner; p != nullptr; p = p->owner)
    if (p->state & sfModal) {
      p->endModal(command);
      return;
    }
}

bool TView::valid(uint16_t) { return true; }

uint16_t TView::getHelpCtx() {
  if (state & sfDragging) return 0;
  return helpCtx;
}

size_t TView::dataSize() { return 0; }
void TView::getData(void*) {}
void TView::setData(void*) {}

bool TView::commandEnabled(uint16_t command) {
  return command > 255 || !disabledCommands().test(command);
}

void TView::enableCommand(uint16_t command) {
  if (command <= 255 && disabledCommands().test(command)) {
    disabledCommands().reset(command);
    TScreen::requestUpdate();
  }
}

void TView::disableCommand(uint16_t command) {
  if (command <= 255 && !disabledCommands().test(command)) {
    disabledCommands().set(command);
    TScreen::requestUpdate();
  }
}

TView* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent event;
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  receiver->handleEvent(event);
  if (event.what == evNothing) return static_cast<TView*>(event.message.infoPtr);
  return nullptr;
}
