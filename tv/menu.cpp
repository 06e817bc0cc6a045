#include "tv/menu.h"

TMenuItem::TMenuItem(const char* aName, uint16_t aCommand, uint16_t aKeyCode, uint16_t aHelpCtx,
                     const char* p, TMenuItem* aNext)
    : next(aNext),
      name(aName != nullptr ? aName : ""),
      hasName(aName != nullptr),
      command(aCommand),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx),
      param(p != nullptr ? p : "") {}

TMenuItem::TMenuItem(const char* aName, uint16_t aKeyCode, TMenu* aSubMenu, uint16_t aHelpCtx,
                     TMenuItem* aNext)
    : next(aNext),
      name(aName != nullptr ? aName : ""),
      hasName(aName != nullptr),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx),
      subMenu(aSubMenu) {}

TMenuItem::~TMenuItem() { delete subMenu; }

void TMenuItem::append(TMenuItem* aNext) {
  TMenuItem* p = this;
  while (p->next != nullptr) p = p->next;
  p->next = aNext;
}

TMenuItem& newLine() { return *new TMenuItem(nullptr, 0, 0, hcNoContext, nullptr, nullptr); }

TSubMenu::TSubMenu(const char* nm, uint16_t key, uint16_t helpCtx)
    : TMenuItem(nm, key, new TMenu, helpCtx) {}

TMenu::~TMenu() {
  while (items != nullptr) {
    TMenuItem* n = items->next;
    delete items;
    items = n;
  }
}

TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
  TMenuItem* last = &s;
  while (last->next != nullptr) last = last->next;
  TMenu* m = last->subMenu;
  if (m == nullptr) {
    last->append(&i);
    return s;
  }
  if (m->items == nullptr) {
    m->items = &i;
    m->deflt = &i;
  } else {
    m->items->append(&i);
  }
  return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
  s1.append(&s2);
  return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
  i1.append(&i2);
  return i1;
}
