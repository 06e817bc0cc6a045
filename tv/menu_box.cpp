#include "tv/group.h"
#include "tv/keys.h"
#include "tv/menu_view.h"

namespace {

// Single-line box drawing characters of code page 437.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3',
               kTeeLeft = '\xC3', kTeeRight = '\xB4';

bool selectable(const TMenuItem* p) { return p != nullptr && p->hasName; }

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
  Outcome result;
  if (menu == nullptr) return result;
  current = selectable(menu->deflt) ? menu->deflt : nullptr;
  for (TMenuItem* p = menu->items; current == nullptr && p != nullptr; p = p->next)
    if (selectable(p)) current = p;
  auto step = [&](bool forwards) {
    std::vector<TMenuItem*> items;
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
      if (selectable(p)) items.push_back(p);
    if (items.empty()) return;
    size_t i = 0;
    while (i < items.size() && items[i] != current) ++i;
    if (i == items.size()) i = 0;
    current = items[(i + (forwards ? 1 : items.size() - 1)) % items.size()];
  };
  for (;;) {
    drawView();
    TEvent e;
    getEvent(e);
    if (e.what == evCommand) {
      if (e.message.command != cmMenu) putEvent(e);
      return result;
    }
    if (e.what != evKeyDown) continue;
    const uint16_t key = e.keyDown.keyCode;
    TMenuItem* chosen = nullptr;
    switch (key) {
      case kbUp:
        step(false);
        continue;
      case kbDown:
        step(true);
        continue;
      case kbHome:
      case kbEnd: {
        TMenuItem* first = nullptr;
        TMenuItem* last = nullptr;
        for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
          if (selectable(p)) {
            if (first == nullptr) first = p;
            last = p;
          }
        current = key == kbHome ? first : last;
        continue;
      }
      case kbEsc:
        result.kind = Outcome::Kind::closed;
        return result;
      case kbF10:
        return result;
      case kbLeft:
      case kbRight:
        if (dynamic_cast<TMenuBar*>(parentMenu) != nullptr) {
          result.kind = key == kbLeft ? Outcome::Kind::left : Outcome::Kind::right;
          return result;
        }
        if (key == kbLeft) {
          result.kind = Outcome::Kind::closed;
          return result;
        }
        chosen = current != nullptr && current->subMenu != nullptr ? current : nullptr;
        break;
      case kbEnter:
        chosen = current;
        break;
      default: {
        const char alt = getAltChar(key);
        if (alt != 0) {
          // Alt with a letter of the bar switches to that submenu.
          if (auto* bar = dynamic_cast<TMenuBar*>(parentMenu)) {
            if (TMenuItem* p = bar->findItem(alt)) {
              result.kind = Outcome::Kind::switchTo;
              result.item = p;
              return result;
            }
          }
          chosen = findItem(alt);
        } else {
          chosen = findItem(static_cast<char>(e.keyDown.charCode()));
        }
        if (chosen == nullptr) {
          if (TMenuItem* p = hotKey(key); p != nullptr && commandEnabled(p->command)) {
            result.kind = Outcome::Kind::command;
            result.command = p->command;
            return result;
          }
        }
        break;
      }
    }
    if (chosen == nullptr) continue;
    current = chosen;
    if (chosen->subMenu != nullptr) {
      const TPoint at{origin.x + size.x - 2, origin.y + 1};
      const Outcome inner = runBox(chosen, TMenuBox::boundsFor(chosen->subMenu, at));
      if (inner.kind == Outcome::Kind::closed) continue;
      return inner;
    }
    if (!chosen->disabled && commandEnabled(chosen->command)) {
      result.kind = Outcome::Kind::command;
      result.command = chosen->command;
      return result;
    }
  }
}
