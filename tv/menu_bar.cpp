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
    if (TMenuItem* p = hotKey(event.keyDown.keyCode); p != nullptr && commandEnabled(p->command)) {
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
  uint16_t chosen = 0;
  bool done = false;
  while (!done && current != nullptr) {
    drawView();
    if (dropDown && current->subMenu != nullptr) {
      const TPoint at{origin.x + itemX(current) - 1, origin.y + 1};
      TRect where = TMenuBox::boundsFor(current->subMenu, at);
      if (owner != nullptr && where.b.x > owner->size.x) where.move(owner->size.x - where.b.x, 0);
      if (where.a.x < 0) where.move(-where.a.x, 0);
      const Outcome o = runBox(current, where);
      switch (o.kind) {
        case Outcome::Kind::command:
          chosen = o.command;
          done = true;
          break;
        case Outcome::Kind::closed:
          dropDown = false;
          break;
        case Outcome::Kind::left:
          current = neighbour(menu, current, false);
          break;
        case Outcome::Kind::right:
          current = neighbour(menu, current, true);
          break;
        case Outcome::Kind::switchTo:
          current = o.item;
          break;
        case Outcome::Kind::abort:
          done = true;
          break;
      }
      continue;
    }
    dropDown = false;
    TEvent e;
    getEvent(e);
    if (e.what == evCommand) {
      // A command from elsewhere (Alt-X on the status line, a cancel)
      // ends the menu and goes on to the program.
      if (e.message.command != cmMenu) putEvent(e);
      done = true;
      continue;
    }
    if (e.what != evKeyDown) continue;
    const uint16_t key = e.keyDown.keyCode;
    TMenuItem* target = nullptr;
    switch (key) {
      case kbLeft:
        current = neighbour(menu, current, false);
        break;
      case kbRight:
        current = neighbour(menu, current, true);
        break;
      case kbEnter:
      case kbDown:
        target = current;
        break;
      case kbEsc:
      case kbF10:
        done = true;
        break;
      default: {
        char c = getAltChar(key);
        if (c == 0) c = static_cast<char>(e.keyDown.charCode());
        target = findItem(c);
        if (target == nullptr) {
          if (TMenuItem* p = hotKey(key); p != nullptr && commandEnabled(p->command)) {
            chosen = p->command;
            done = true;
          }
        }
        break;
      }
    }
    if (target != nullptr) {
      current = target;
      if (target->subMenu != nullptr) {
        dropDown = true;
      } else if (commandEnabled(target->command) && !target->disabled) {
        chosen = target->command;
        done = true;
      }
    }
  }
  current = nullptr;
  drawView();
  if (chosen != 0) {
    TEvent e = TEvent::command(chosen);
    putEvent(e);
  }
  return chosen;
}
