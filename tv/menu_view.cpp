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

TMenuItem* TMenuView::enabledHotKey(uint16_t keyCode) const {
  TMenuItem* p = hotKey(keyCode);
  return p != nullptr && commandEnabled(p->command) ? p : nullptr;
}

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

bool TMenuView::followSubMenu(const Outcome& inner, bool& reopen) {
  reopen = false;
  return inner.kind == Outcome::Kind::closed;
}

TMenuView::Outcome TMenuView::execMenu(bool openCurrent) {
  bool open = openCurrent;
  for (;;) {
    drawView();
    if (open && current != nullptr && current->subMenu != nullptr) {
      const Outcome inner = runBox(current, subMenuBounds(current));
      if (!followSubMenu(inner, open)) return inner;
      continue;
    }
    open = false;
    TEvent e;
    getEvent(e);
    if (e.what == evCommand) {
      // A command from elsewhere (Alt-X on the status line, a cancel) ends
      // the menu and goes on to the program.
      if (e.message.command != cmMenu) putEvent(e);
      return Outcome{};
    }
    if (e.what != evKeyDown) continue;
    const KeyAction action = menuKey(e);
    if (action.kind == KeyAction::Kind::end) return action.outcome;
    if (action.kind == KeyAction::Kind::moved) continue;
    TMenuItem* target = action.item;
    if (action.kind == KeyAction::Kind::other) {
      const uint16_t key = e.keyDown.keyCode;
      const char alt = getAltChar(key);
      target = findItem(alt != 0 ? alt : static_cast<char>(e.keyDown.charCode()));
      if (target == nullptr) {
        if (const TMenuItem* p = enabledHotKey(key)) return Outcome{Outcome::Kind::command, p->command};
        continue;
      }
    }
    if (target == nullptr) continue;
    current = target;
    if (target->subMenu != nullptr)
      open = true;
    else if (!target->disabled && commandEnabled(target->command))
      return Outcome{Outcome::Kind::command, target->command};
  }
}
