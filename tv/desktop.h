// The desktop: the area between menu bar and status line where windows and
// dialogs live, over a background of shaded cells.
#pragma once

#include "tv/group.h"

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char aPattern);
  void draw() override;
  TPalette& getPalette() const override;

  char pattern;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  static TBackground* initBackground(TRect r);
  void handleEvent(TEvent& event) override;

  TBackground* background = nullptr;
  static const char defaultBkgrnd;
};
