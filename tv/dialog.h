// A dialog: a grey window of controls, usually run modally with execView.
// Esc ends it with cmCancel; Enter presses the default button.
#pragma once

#include "tv/window.h"

constexpr short dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, const char* aTitle);

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  bool valid(uint16_t command) override;
};
