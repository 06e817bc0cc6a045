// Menu views: the bar on the top row and the boxes that drop down from it.
// While a menu is open it runs its own loop on the program's events; a
// chosen item is posted as a command event.
#pragma once

#include "tv/menu.h"
#include "tv/view.h"

class TMenuBar;
class TMenuBox;

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent = nullptr);
  ~TMenuView() override;

  TPalette& getPalette() const override;
  // The item whose ~hot~ character is ch (letters in either case).
  TMenuItem* findItem(char ch) const;
  // The command item, in this menu or below, that has keyCode as its key.
  TMenuItem* hotKey(uint16_t keyCode) const;

  TMenu* menu = nullptr;
  TMenuView* parentMenu = nullptr;
  // The menu bar, asked without run-time type information: this, or null.
  virtual TMenuBar* asMenuBar() { return nullptr; }
  TMenuItem* current = nullptr;

 protected:
  // How an open menu ended.
  struct Outcome {
    enum class Kind { command, closed, left, right, switchTo, abort };
    Kind kind = Kind::abort;
    uint16_t command = 0;
    TMenuItem* item = nullptr;
  };
  // What a key does to an open menu.
  struct KeyAction {
    enum class Kind { other, moved, choose, end };
    Kind kind = Kind::other;
    TMenuItem* item = nullptr;  // choose: the item picked (none: nothing happens)
    Outcome outcome;            // end: how the menu ends
  };
  static KeyAction moved() { return {KeyAction::Kind::moved}; }
  static KeyAction choose(TMenuItem* item) { return {KeyAction::Kind::choose, item}; }
  static KeyAction end(Outcome::Kind kind, TMenuItem* item = nullptr) {
    return {KeyAction::Kind::end, nullptr, {kind, 0, item}};
  }

  // The loop of an open menu, bar or box: draw, take the next event, act on
  // the menu's own keys, else on a hot letter or a hot key, and open the
  // submenu of a chosen item, until a command is chosen or the menu ends.
  // A command event from elsewhere ends it too and goes on to the program.
  // openCurrent: the submenu of the current item opens at once.
  Outcome execMenu(bool openCurrent);
  // The keys that move along this menu and leave it (the bar: left and
  // right; a box: up, down, home and end); `other` for any other key.
  virtual KeyAction menuKey(const TEvent& event) = 0;
  // Where the box of an item's submenu goes.
  virtual TRect subMenuBounds(const TMenuItem* item) const = 0;
  // How this menu goes on once an open submenu has ended: false ends it
  // with the submenu's outcome; reopen says whether the (new) current
  // item's submenu opens at once. A box only comes back on a close.
  virtual bool followSubMenu(const Outcome& inner, bool& reopen);

  Outcome runBox(TMenuItem* item, TRect where);
  // hotKey, when its command is enabled.
  TMenuItem* enabledHotKey(uint16_t keyCode) const;
  TAttrPair itemColor(const TMenuItem* item, bool selected) const;
  bool ownsMenu = true;
};

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  TMenuBar(const TRect& bounds, TSubMenu& aMenu);
  TMenuBar* asMenuBar() override { return this; }

  void draw() override;
  void handleEvent(TEvent& event) override;
  // Select `start` and run the menu; with dropDown its box opens at once.
  // Returns the chosen command (0: none), which is also posted.
  uint16_t run(TMenuItem* start, bool dropDown);
  // Column of an item on the bar.
  int itemX(const TMenuItem* item) const;

 protected:
  KeyAction menuKey(const TEvent& event) override;
  TRect subMenuBounds(const TMenuItem* item) const override;
  bool followSubMenu(const Outcome& inner, bool& reopen) override;
};

class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParent);

  void draw() override;
  // The rectangle a box for aMenu needs with its top-left corner at origin.
  static TRect boundsFor(TMenu* aMenu, TPoint origin);
  // Run the box from its default item.
  Outcome run();

 protected:
  KeyAction menuKey(const TEvent& event) override;
  TRect subMenuBounds(const TMenuItem* item) const override;
};
