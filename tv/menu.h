// Menu definitions: items with a command and an optional key, submenus and
// separator lines, chained with operator+ as menus are written down:
//   *new TSubMenu("~F~ile", kbAltF) + *new TMenuItem("~O~pen", cmOpen, kbF3) + newLine()
#pragma once

#include <stdint.h>

#include <string>

#include "tv/commands.h"

class TMenu;

class TMenuItem {
 public:
  // A command item; param is the key text shown at the right ("Alt-X").
  TMenuItem(const char* aName, uint16_t aCommand, uint16_t aKeyCode,
            uint16_t aHelpCtx = hcNoContext, const char* p = nullptr, TMenuItem* aNext = nullptr);
  // An item that opens a submenu.
  TMenuItem(const char* aName, uint16_t aKeyCode, TMenu* aSubMenu,
            uint16_t aHelpCtx = hcNoContext, TMenuItem* aNext = nullptr);
  virtual ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  void append(TMenuItem* aNext);
  bool isSeparator() const { return !hasName; }

  TMenuItem* next = nullptr;
  std::string name;
  bool hasName = false;
  uint16_t command = 0;
  bool disabled = false;
  uint16_t keyCode = 0;
  uint16_t helpCtx = hcNoContext;
  std::string param;
  TMenu* subMenu = nullptr;
};

// A separator line.
TMenuItem& newLine();

class TSubMenu : public TMenuItem {
 public:
  TSubMenu(const char* nm, uint16_t key, uint16_t helpCtx = hcNoContext);
};

class TMenu {
 public:
  TMenu() = default;
  explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
  TMenu(TMenuItem& itemList, TMenuItem& theDefault) : items(&itemList), deflt(&theDefault) {}
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  TMenuItem* items = nullptr;
  TMenuItem* deflt = nullptr;
};

// Add an item to the last submenu of the chain.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
// Add a submenu after the last one of the chain.
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);
