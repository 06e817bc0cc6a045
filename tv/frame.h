// The frame of a window: border lines, the title, the window number and
// the close and zoom icons. Double lines mark the active window.
#pragma once

#include "tv/view.h"

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void draw() override;
  TPalette& getPalette() const override;
  void setState(uint16_t aState, bool enable) override;
};
