#include <vector>

#include "tv/group.h"
#include "tv/keys.h"
#include "tv/menu_view.h"

namespace {

// Single-line box drawing characters of code page 437.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3',
               kTeeLeft = '\xC3', kTeeRight = '\xB4';

bool selectable(const TMenuItem* p) { return p != nullptr && p->hasName; }

// The selectable item after (or before) `from`, round the end; `from` when
// there is none.
TMenuItem* stepFrom(TMenu* m, TMenuItem* from, bool forwards) {
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = m->items; p != nullptr; p = p->next)
    if (selectable(p)) items.push_back(p);
  if (items.empty()) return from;
  size_t i = 0;
  while (i < items.size() && items[i] != from) ++i;
  if (i == items.size()) i = 0;
  return items[(i + (forwards ? 1 : items.size() - 1)) % items.size()];
}

// The first (or last) selectable item.
TMenuItem* endOf(TMenu* m, bool last) {
  TMenuItem* first = nullptr;
  TMenuItem* lastOne = nullptr;
  for (TMenuItem* p = m->items; p != nullptr; p = p->next)
    if (selectable(p)) {
      if (first == nullptr) first = p;
      lastOne = p;
    }
  return last ? lastOne : first;
}

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TMenuView(bounds, aMenu, aParent) {
  ownsMenu = false;  // the item it drops from keeps it
  state |= sfShadow;
  options |= ofPreProcess;
}

TRect TMenuBox::boundsFor(TMenu* aMenu, TPoint origin) {
  int nameWidth = 0;
  int paramWidth = 0;
  int rows = 0;
  for (TMenuItem* p = aMenu != nullptr ? aMenu->items : nullptr; p != nullptr; p = p->next) {
    ++rows;
    if (!p->hasName) continue;
    const int n = cstrlen(p->name.c_str());
    if (n > nameWidth) nameWidth = n;
    const int k = cstrlen(p->param.c_str());
    if (k > paramWidth) paramWidth = k;
  }
  // frame, blank, name, (two blanks, key text), blank, frame
  const int width = 2 + nameWidth + (paramWidth > 0 ? 2 + paramWidth : 0) + 2 + 1;
  return TRect(origin.x, origin.y, origin.x + width, origin.y + rows + 2);
}

void TMenuBox::draw() {
  const TAttrPair normal = getColor(0x0301);
  TDrawBuffer b;
  b.moveChar(0, kHorizontal, normal & 0xFF, size.x);
  b.putChar(0, kTopLeft);
  b.putChar(size.x - 1, kTopRight);
  writeLine(0, 0, size.x, 1, b);
  int y = 1;
  for (TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next, ++y) {
    TDrawBuffer line;
    if (!p->hasName) {
      line.moveChar(0, kHorizontal, normal & 0xFF, size.x);
      line.putChar(0, kTeeLeft);
      line.putChar(size.x - 1, kTeeRight);
    } else {
      const TAttrPair color = itemColor(p, p == current);
      line.moveChar(0, ' ', color & 0xFF, size.x);
      line.moveChar(0, kVertical, normal & 0xFF, 1);
      line.moveChar(size.x - 1, kVertical, normal & 0xFF, 1);
      line.moveCStr(2, p->name.c_str(), color);
      if (!p->param.empty()) {
        const int k = cstrlen(p->param.c_str());
        line.moveCStr(size.x - 3 - k, p->param.c_str(), color);
      }
    }
    writeLine(0, y, size.x, 1, line);
  }
  b.putChar(0, kBottomLeft);
  b.putChar(size.x - 1, kBottomRight);
  writeLine(0, size.y - 1, size.x, 1, b);
}

TMenuView::Outcome TMenuBox::run() {
  if (menu == nullptr) return Outcome{};
  current = selectable(menu->deflt) ? menu->deflt : nullptr;
  for (TMenuItem* p = menu->items; current == nullptr && p != nullptr; p = p->next)
    if (selectable(p)) current = p;
  return execMenu(false);
}

TMenuView::KeyAction TMenuBox::menuKey(const TEvent& event) {
  const uint16_t key = event.keyDown.keyCode;
  auto* const bar = parentMenu != nullptr ? parentMenu->asMenuBar() : nullptr;
  switch (key) {
    case kbUp:
    case kbDown:
      current = stepFrom(menu, current, key == kbDown);
      return moved();
    case kbHome:
    case kbEnd:
      current = endOf(menu, key == kbEnd);
      return moved();
    case kbEsc:
      return end(Outcome::Kind::closed);
    case kbF10:
      return end(Outcome::Kind::abort);
    case kbLeft:
    case kbRight:
      // Below the bar the arrows go to the neighbouring title; in a nested
      // box left goes back and right opens the current item's submenu.
      if (bar != nullptr) return end(key == kbLeft ? Outcome::Kind::left : Outcome::Kind::right);
      if (key == kbLeft) return end(Outcome::Kind::closed);
      return choose(current != nullptr && current->subMenu != nullptr ? current : nullptr);
    case kbEnter:
      return choose(current);
    default: {
      // Alt with a letter of the bar switches to that submenu.
      const char alt = getAltChar(key);
      if (alt != 0 && bar != nullptr)
        if (TMenuItem* p = bar->findItem(alt)) return end(Outcome::Kind::switchTo, p);
      return {};
    }
  }
}

// A nested box opens beside this one.
TRect TMenuBox::subMenuBounds(const TMenuItem* item) const {
  return boundsFor(item->subMenu, {origin.x + size.x - 2, origin.y + 1});
}
