// The status line on the bottom row: key items ("~Alt-X~ Exit") that both
// show what a key does and turn that key into its command.
#pragma once

#include <string>

#include "tv/view.h"

class TStatusItem {
 public:
  // A null text makes an item that only binds the key.
  TStatusItem(const char* aText, uint16_t key, uint16_t cmd, TStatusItem* aNext = nullptr);

  TStatusItem* next = nullptr;
  std::string text;
  bool hasText = false;
  uint16_t keyCode = 0;
  uint16_t command = 0;
};

// The items shown while the help context lies in [min, max].
class TStatusDef {
 public:
  TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItem* someItems = nullptr,
             TStatusDef* aNext = nullptr);
  ~TStatusDef();
  TStatusDef(const TStatusDef&) = delete;
  TStatusDef& operator=(const TStatusDef&) = delete;

  TStatusDef* next = nullptr;
  uint16_t min = 0;
  uint16_t max = 0;
  TStatusItem* items = nullptr;
};

TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, TStatusDef& aDefs);
  ~TStatusLine() override;

  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  // Choose the items for a help context.
  void update();
  virtual const char* hint(uint16_t aHelpCtx);

  TStatusItem* items = nullptr;
  TStatusDef* defs = nullptr;

 private:
  void findItems();
};
