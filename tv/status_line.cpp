#include "tv/status_line.h"

#include "tv/program.h"

TStatusItem::TStatusItem(const char* aText, uint16_t key, uint16_t cmd, TStatusItem* aNext)
    : next(aNext), text(aText != nullptr ? aText : ""), hasText(aText != nullptr), keyCode(key),
      command(cmd) {}

TStatusDef::TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItem* someItems, TStatusDef* aNext)
    : next(aNext), min(aMin), max(aMax), items(someItems) {}

TStatusDef::~TStatusDef() {
  while (items != nullptr) {
    TStatusItem* n = items->next;
    delete items;
    items = n;
  }
  delete next;
}

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2) {
  TStatusDef* def = &s1;
  while (def->next != nullptr) def = def->next;
  if (def->items == nullptr) {
    def->items = &s2;
  } else {
    TStatusItem* p = def->items;
    while (p->next != nullptr) p = p->next;
    p->next = &s2;
  }
  return s1;
}

TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2) {
  TStatusDef* def = &s1;
  while (def->next != nullptr) def = def->next;
  def->next = &s2;
  return s1;
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef& aDefs) : TView(bounds), defs(&aDefs) {
  options |= ofPreProcess;
  eventMask |= evBroadcast;
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  findItems();
}

TStatusLine::~TStatusLine() { delete defs; }

TPalette& TStatusLine::getPalette() const {
  static TPalette palette("\x02\x03\x04\x05\x06\x07", 6);
  return palette;
}

void TStatusLine::findItems() {
  uint16_t ctx = hcNoContext;
  if (TProgram::application != nullptr) ctx = TProgram::application->getHelpCtx();
  items = nullptr;
  for (TStatusDef* d = defs; d != nullptr; d = d->next)
    if (ctx >= d->min && ctx <= d->max) {
      items = d->items;
      return;
    }
}

void TStatusLine::update() {
  findItems();
  drawView();
}

const char* TStatusLine::hint(uint16_t) { return ""; }

void TStatusLine::draw() {
  findItems();
  TDrawBuffer b;
  const TAttrPair normal = getColor(0x0301);
  const TAttrPair disabled = getColor(0x0202);
  b.moveChar(0, ' ', normal & 0xFF, size.x);
  int x = 0;
  for (TStatusItem* p = items; p != nullptr; p = p->next) {
    if (!p->hasText) continue;
    const int l = cstrlen(p->text.c_str());
    if (x + l + 2 > size.x) break;
    const TAttrPair color = commandEnabled(p->command) ? normal : disabled;
    b.moveChar(x, ' ', color & 0xFF, 1);
    b.moveCStr(x + 1, p->text.c_str(), color);
    b.moveChar(x + l + 1, ' ', color & 0xFF, 1);
    x += l + 2;
  }
  writeLine(0, 0, size.x, 1, b);
}

void TStatusLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evKeyDown) {
    findItems();
    for (TStatusItem* p = items; p != nullptr; p = p->next)
      if (p->keyCode == event.keyDown.keyCode && commandEnabled(p->command)) {
        event = TEvent::command(p->command);
        return;
      }
  } else if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) {
    drawView();
  }
}
