#include "install/app/meter.h"
#include "install/state/rounded_fractions.h"

#include <stdio.h>

namespace {

const char* const kMeterID = "TMeter: Velmora INSTALL progress meter, release 1.10";
constexpr char kFullBlock = '\xDB';
constexpr char kLightShade = '\xB0';

}  // namespace

TMeter::TMeter(const TRect& r, const char* msg, int aLow, int aHigh)
    : TView(r), low(aLow), high(aHigh), meterLen(r.width() - 1), theMsg(msg != nullptr ? msg : ""), ID(kMeterID) {
  initTMeter(r, msg, aLow, aHigh);
}

TMeter::~TMeter() = default;

int TMeter::initTMeter(const TRect& r, const char* msg, int aLow, int aHigh) {
  if (r.height() != 2 || r.width() < 10) return 0;
  // A two-row meter starts again as a new one; it stays visible, since a
  // progress bar nobody can see would tell nothing.
  setBounds(r);
  options = 0;
  growMode = 0;
  low = aLow;
  high = aHigh;
  meterLen = r.width() - 1;
  currPerc = 0;
  currFilled = 0;
  txColor = 0x70;
  mtColor = 0x7F;
  theMsg = msg != nullptr ? msg : "";
  drawView();
  return 1;
}

void TMeter::setValue(int v) {
  if (v < low || v > high) return;
  // An empty range has nothing left to do once its one value is reached.
  const uint32_t done = high == low ? 1 : static_cast<uint32_t>(v - low);
  const uint32_t range = high == low ? 1 : static_cast<uint32_t>(high - low);
  // The single-precision fraction goes into the ceilings as it is: 30 of
  // 300 is a shade above 0.1 and shows 11 %.
  const int perc = static_cast<int>(ceilOfSingleFraction(done, range, 100));
  const int filled = static_cast<int>(ceilOfSingleFraction(done, range, static_cast<uint32_t>(meterLen)));
  if (perc == currPerc && filled == currFilled) return;
  currPerc = perc;
  currFilled = filled;
  drawView();
}

void TMeter::setColor(int aTxColor, int aMtColor) {
  txColor = aTxColor;
  mtColor = aMtColor;
}

void TMeter::draw() {
  const auto text = static_cast<uint8_t>(txColor);
  const auto bar = static_cast<uint8_t>(mtColor);

  TDrawBuffer top;
  top.moveChar(0, ' ', text, size.x);
  top.moveStr(1, theMsg.c_str(), text);
  char perc[16];
  snprintf(perc, sizeof perc, "%3d", currPerc);
  top.moveStr(meterLen - 3, perc, text, 3);
  top.moveChar(meterLen, '%', text, 1);
  writeLine(0, 0, size.x, 1, top);

  TDrawBuffer bottom;
  bottom.moveChar(0, ' ', text, size.x);
  if (currFilled <= meterLen) {
    bottom.moveChar(1, kFullBlock, bar, currFilled);
    bottom.moveChar(1 + currFilled, kLightShade, bar, meterLen - currFilled);
  } else {
    bottom.moveChar(1, kFullBlock, bar, meterLen);
  }
  writeLine(0, 1, size.x, 1, bottom);
}
