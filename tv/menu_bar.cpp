#include "tv/group.h"
#include "tv/keys.h"
#include "tv/menu_view.h"

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
  growMode = gfGrowHiX;
  options |= ofPreProcess;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

int TMenuBar::itemX(const TMenuItem* item) const {
  int x = 1;
  for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
    if (p == item) return x;
    if (p->hasName) x += cstrlen(p->name.c_str()) + 2;
  }
  return x;
}

void TMenuBar::draw() {
  TDrawBuffer b;
  const TAttrPair normal = getColor(0x0301);
  b.moveChar(0, ' ', normal & 0xFF, size.x);
  if (menu != nullptr) {
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
      if (!p->hasName) continue;
      const int x = itemX(p);
      const int l = cstrlen(p->name.c_str());
      if (x + l + 1 > size.x) break;
      const TAttrPair color = itemColor(p, p == current);
      b.moveChar(x - 1, ' ', color & 0xFF, 1);
      b.moveCStr(x, p->name.c_str(), color);
      b.moveChar(x + l, ' ', color & 0xFF, 1);
    }
  }
  writeLine(0, 0, size.x, 1, b);
}

void TMenuBar::handleEvent(TEvent& event) {
  TMenuView::handleEvent(event);
  if (menu == nullptr || menu->items == nullptr) return;
  if (event.what == evCommand && event.message.command == cmMenu) {
    clearEvent(event);
    run(menu->items, false);
  } else if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbF10) {
      clearEvent(event);
      run(menu->items, false);
      return;
    }
    if (TMenuItem* p = findItem(getAltChar(event.keyDown.keyCode))) {
      clearEvent(event);
      run(p, true);
      return;
    }
    if (TMenuItem* p = enabledHotKey(event.keyDown.keyCode)) {
      clearEvent(event);
      TEvent e = TEvent::command(p->command);
      putEvent(e);
    }
  }
}

namespace {

TMenuItem* neighbour(TMenu* m, TMenuItem* from, bool forwards) {
  // Items of the bar in order, separators left out.
  TMenuItem* first = nullptr;
  TMenuItem* last = nullptr;
  TMenuItem* prev = nullptr;
  TMenuItem* before = nullptr;
  TMenuItem* after = nullptr;
  bool seen = false;
  for (TMenuItem* p = m->items; p != nullptr; p = p->next) {
    if (!p->hasName) continue;
    if (first == nullptr) first = p;
    last = p;
    if (seen && after == nullptr) after = p;
    if (p == from) {
      seen = true;
      before = prev;
    }
    prev = p;
  }
  if (forwards) return after != nullptr ? after : first;
  return before != nullptr ? before : last;
}

}  // namespace

uint16_t TMenuBar::run(TMenuItem* start, bool dropDown) {
  current = start;
  const Outcome o = current != nullptr ? execMenu(dropDown) : Outcome{};
  const uint16_t chosen = o.kind == Outcome::Kind::command ? o.command : 0;
  current = nullptr;
  drawView();
  if (chosen != 0) {
    TEvent e = TEvent::command(chosen);
    putEvent(e);
  }
  return chosen;
}

TMenuView::KeyAction TMenuBar::menuKey(const TEvent& event) {
  switch (event.keyDown.keyCode) {
    case kbLeft:
    case kbRight:
      current = neighbour(menu, current, event.keyDown.keyCode == kbRight);
      return current != nullptr ? moved() : end(Outcome::Kind::abort);
    case kbEnter:
    case kbDown:
      return choose(current);
    case kbEsc:
    case kbF10:
      return end(Outcome::Kind::closed);
    default:
      return {};
  }
}

TRect TMenuBar::subMenuBounds(const TMenuItem* item) const {
  const TPoint at{origin.x + itemX(item) - 1, origin.y + 1};
  TRect where = TMenuBox::boundsFor(item->subMenu, at);
  if (owner != nullptr && where.b.x > owner->size.x) where.move(owner->size.x - where.b.x, 0);
  if (where.a.x < 0) where.move(-where.a.x, 0);
  return where;
}

// Left and right in an open box open the neighbouring title's box, and an
// Alt letter of the bar opens that title's.
bool TMenuBar::followSubMenu(const Outcome& inner, bool& reopen) {
  switch (inner.kind) {
    case Outcome::Kind::closed:
      reopen = false;
      return true;
    case Outcome::Kind::left:
    case Outcome::Kind::right:
      current = neighbour(menu, current, inner.kind == Outcome::Kind::right);
      return current != nullptr;
    case Outcome::Kind::switchTo:
      current = inner.item;
      return true;
    default:
      return false;
  }
}
