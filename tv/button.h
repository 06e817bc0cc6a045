// A push button with a shadow. Pressing it (Space when focused, its Alt
// hot key, its letter when the focused control does not take letters, or
// Enter while it is the default) posts its command.
#pragma once

#include <string>

#include "tv/view.h"

constexpr uint8_t bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04,
                  bfGrabFocus = 0x08;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, const char* aTitle, uint16_t aCommand, uint8_t aFlags);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  virtual void press();
  void makeDefault(bool enable);

  std::string title;
  uint16_t command = 0;
  uint8_t flags = bfNormal;
  bool amDefault = false;
};
