// Menu views: the bar on the top row and the boxes that drop down from it.
// While a menu is open it runs its own loop on the program's events; a
// chosen item is posted as a command event.
#pragma once

#include "tv/menu.h"
#include "tv/view.h"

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
  TMenuItem* current = nullptr;

 protected:
  // The result of running an open box.
  struct Outcome {
    enum class Kind { command, closed, left, right, switchTo, abort };
    Kind kind = Kind::abort;
    uint16_t command = 0;
    TMenuItem* item = nullptr;
  };
  Outcome runBox(TMenuItem* item, TRect where);
  TAttrPair itemColor(const TMenuItem* item, bool selected) const;
  bool ownsMenu = true;
};

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  TMenuBar(const TRect& bounds, TSubMenu& aMenu);

  void draw() override;
  void handleEvent(TEvent& event) override;
  // Select `start` and run the menu; with dropDown its box opens at once.
  // Returns the chosen command (0: none), which is also posted.
  uint16_t run(TMenuItem* start, bool dropDown);
  // Column of an item on the bar.
  int itemX(const TMenuItem* item) const;
};

class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParent);

  void draw() override;
  // The rectangle a box for aMenu needs with its top-left corner at origin.
  static TRect boundsFor(TMenu* aMenu, TPoint origin);
  Outcome run();
};
