#include "tv/menu_view.h"

#include "tv/group.h"
#include "tv/keys.h"
#include "tv/screen.h"

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), menu(aMenu), parentMenu(aParent) {
  eventMask |= evBroadcast;
}

TMenuView::~TMenuView() {
  if (ownsMenu) delete menu;
}

TPalette& TMenuView::getPalette() const {
  static TPalette palette("\x02\x03\x04\x05\x06\x07", 6);
  return palette;
}

TMenuItem* TMenuView::findItem(char ch) const {
  if (menu == nullptr || ch == 0) return nullptr;
  const char up = asciiUpper(ch);
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
    if (p->hasName && !p->disabled && ::hotKey(p->name.c_str()) == up) return p;
  return nullptr;
}

namespace {

TMenuItem* findKey(TMenu* m, uint16_t keyCode) {
  if (m == nullptr) return nullptr;
  for (TMenuItem* p = m->items; p != nullptr; p = p->next) {
    if (!p->hasName || p->disabled) continue;
    if (p->subMenu != nullptr && p->command == 0) {
      if (TMenuItem* q = findKey(p->subMenu, keyCode)) return q;
    } else if (p->keyCode != kbNoKey && p->keyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

TMenuItem* TMenuView::hotKey(uint16_t keyCode) const { return findKey(menu, keyCode); }

TAttrPair TMenuView::itemColor(const TMenuItem* item, bool selected) const {
  const bool enabled = !item->disabled && (item->subMenu != nullptr || commandEnabled(item->command));
  if (selected) return enabled ? getColor(0x0604) : getColor(0x0505);
  return enabled ? getColor(0x0301) : getColor(0x0202);
}

TMenuView::Outcome TMenuView::runBox(TMenuItem* item, TRect where) {
  Outcome none;
  if (item == nullptr || item->subMenu == nullptr || owner == nullptr) return none;
  auto* box = new TMenuBox(where, item->subMenu, this);
  owner->insert(box);
  const Outcome result = box->run();
  owner->remove(box);
  delete box;
  return result;
}
