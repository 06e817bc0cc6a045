// The installer's progress meter: a message and a percentage on its first
// row, a bar of block characters on its second. The copy moves it with
// setValue; it only ever shows what the last value in its range asked for.
#pragma once

#include <string>

#include "install/data/progress_gauge.h"
#include "tv/view.h"

class TMeter : public TView, public ProgressGauge {
 public:
  TMeter(const TRect& r, const char* msg, int low, int high);
  ~TMeter() override;

  // 1 when r is two rows high and at least ten columns wide: the meter is
  // set up afresh for it. Any other rectangle changes nothing: 0.
  int initTMeter(const TRect& r, const char* msg, int low, int high);
  // A value outside low..high is ignored.
  void setValue(int v) override;
  int lowest() const override { return low; }
  int highest() const override { return high; }
  // Raw text attributes (0x70 black on grey); shown at the next draw.
  void setColor(int txColor, int mtColor);
  void draw() override;

  int low;
  int high;
  int meterLen;  // cells of the bar: the view's width minus 1
  int currPerc = 0;
  int currFilled = 0;
  int txColor = 0x70;
  int mtColor = 0x7F;
  std::string theMsg;
  std::string ID;
};
