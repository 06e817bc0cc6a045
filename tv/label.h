// A label names a control. Its Alt hot key (or the plain letter, when the
// focused control does not take it) moves the focus to the control, and it
// lights up while the control has the focus.
#pragma once

#include "tv/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, const char* aText, TView* aLink);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void shutDown() override;

  TView* link = nullptr;
  bool light = false;
};
