// A scroll bar: one column (vertical) or one row (horizontal) with arrows
// and a thumb at value within [minVal, maxVal]. A change of value is
// broadcast to the owner as cmScrollBarChanged.
#pragma once

#include "tv/view.h"

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  virtual void scrollDraw();
  void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void setRange(int aMin, int aMax);
  void setStep(int aPgStep, int aArStep);
  void setValue(int aValue);
  bool vertical() const { return size.x == 1; }
  // Cell of the thumb along the bar, counted from the first arrow.
  int thumbPos() const;

  int value = 0;
  int minVal = 0;
  int maxVal = 0;
  int pgStep = 1;
  int arStep = 1;
};
