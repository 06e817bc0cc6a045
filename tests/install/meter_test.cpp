// The progress meter as it appears on the screen, cell by cell: its
// message and percentage on the first row, the bar on the second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "install/app/meter.h"
#include "tv/tv.h"

namespace {

// The meter of the "System Running" dialog: 37 columns, three rows, so
// the bar is 36 cells; placed at desktop (10, 4), which is screen row 5.
constexpr int kLeft = 10, kTop = 5, kWidth = 37;
constexpr uint8_t kFull = 0xDB, kShade = 0xB0;

class MeterTest : public ::testing::Test {
 protected:
  MeterTest() {
    TScreen::setBackEnd(&screen);
    app = std::make_unique<TApplication>();
    meter = add(0, 300);
  }
  ~MeterTest() override {
    app.reset();
    TScreen::shutDown();
  }

  TMeter* add(int low, int high, const char* msg = "Transferring...", int top = 4) {
    auto* m = new TMeter(TRect(kLeft, top, kLeft + kWidth, top + 3), msg, low, high);
    TProgram::deskTop->insert(m);
    return m;
  }

  std::string row(int y) const {
    std::string s;
    for (int x = kLeft; x < kLeft + kWidth; ++x) s += static_cast<char>(screen.cell(x, y).ch);
    return s;
  }
  std::string percentage() const { return row(kTop).substr(kWidth - 4); }
  // The bar's cells: '#' full block, '.' light shade, anything else as it is.
  std::string bar() const {
    std::string s;
    for (char c : row(kTop + 1).substr(1)) s += c == static_cast<char>(kFull) ? '#' : c == static_cast<char>(kShade) ? '.' : c;
    return s;
  }
  static std::string bar(int full) { return std::string(full, '#') + std::string(36 - full, '.'); }
  std::string shown() const { return "\n" + screen.text(); }

  THeadlessBackEnd screen{80, 25};
  std::unique_ptr<TApplication> app;
  TMeter* meter = nullptr;
};

}  // namespace

TEST_F(MeterTest, ShowsThePercentageAndTheBarOfAValue) {
  struct Case {
    int value;
    const char* percentage;
    int full;
  };
  const Case cases[] = {
      {150, " 50%", 18},
      {1, "  1%", 1},
      // 30 of 300 is a shade above 0.1 in single precision: 11 %, not 10.
      {30, " 11%", 4},
      {300, "100%", 36},
      {0, "  0%", 0},
  };
  for (const Case& c : cases) {
    meter->setValue(c.value);
    EXPECT_EQ(percentage(), c.percentage) << c.value << shown();
    EXPECT_EQ(bar(), bar(c.full)) << c.value << shown();
    EXPECT_EQ(screen.cell(kLeft, kTop + 1).ch, ' ') << "column 0 stays blank";
  }
}

TEST_F(MeterTest, ValuesOutsideTheRangeChangeNothing) {
  meter->setValue(150);
  const std::string before = row(kTop) + row(kTop + 1);
  for (int v : {301, -1, 32767, -32768}) {
    meter->setValue(v);
    EXPECT_EQ(row(kTop) + row(kTop + 1), before) << v;
    EXPECT_EQ(meter->currPerc, 50) << v;
    EXPECT_EQ(meter->currFilled, 18) << v;
  }
}

TEST_F(MeterTest, MessageFromColumnOneAndTheLastColumnHoldsThePercentSign) {
  meter->setValue(150);
  EXPECT_EQ(row(kTop), " Transferring...                  50%") << shown();
  EXPECT_EQ(screen.cell(kLeft + kWidth - 1, kTop).ch, '%');
  EXPECT_EQ(screen.cell(kLeft + kWidth - 1, kTop + 1).ch, kShade) << "the bar reaches the last column";
}

TEST_F(MeterTest, ALongMessageRunsUnderThePercentage) {
  TMeter* m = add(0, 10, "A message far too long for the meter it is in", 12);
  m->setValue(5);
  EXPECT_EQ(row(kTop + 8), " A message far too long for the m 50%") << shown();
}

TEST_F(MeterTest, ColoursAreRawAttributes) {
  meter->setValue(150);
  EXPECT_EQ(screen.cell(kLeft + 1, kTop).attr, 0x70) << "message row black on grey";
  EXPECT_EQ(screen.cell(kLeft + 1, kTop + 1).attr, 0x7F) << "default bar white on grey";
  EXPECT_EQ(screen.cell(kLeft, kTop + 1).attr, 0x70) << "blank column in the text colour";
  meter->setColor(0x70, 0x71);
  meter->setValue(151);  // the colours show at the next draw
  for (int x = 1; x < kWidth; ++x) {
    EXPECT_EQ(screen.cell(kLeft + x, kTop + 1).attr, 0x71) << "bar blue on grey at " << x;
    EXPECT_EQ(screen.cell(kLeft + x, kTop).attr, 0x70) << "message row at " << x;
  }
  EXPECT_EQ(row(kTop + 2), std::string(kWidth, static_cast<char>(kShade))) << "the desktop shows through the third row"
                                                                         << shown();
}

TEST_F(MeterTest, AnEmptyRangeShowsItsOneValueAsDone) {
  // The overall meter of files that total 0 bytes: range 0 to 0.
  TMeter* m = add(0, 0, "All files...", 12);
  m->setValue(1);
  EXPECT_EQ(m->currPerc, 0);
  m->setValue(0);
  EXPECT_EQ(m->currPerc, 100);
  EXPECT_EQ(m->currFilled, 36);
  EXPECT_EQ(row(kTop + 8).substr(kWidth - 4), "100%") << shown();
}

TEST_F(MeterTest, InitTMeterOnlyTakesTwoRowsOfTenColumnsOrMore) {
  meter->setValue(150);
  EXPECT_EQ(meter->initTMeter(TRect(0, 0, 37, 3), "Other", 0, 10), 0);
  EXPECT_EQ(meter->initTMeter(TRect(0, 0, 9, 2), "Other", 0, 10), 0);
  EXPECT_EQ(meter->high, 300);
  EXPECT_EQ(meter->currPerc, 50);
  EXPECT_EQ(meter->theMsg, "Transferring...");

  meter->setColor(0x70, 0x71);
  EXPECT_EQ(meter->initTMeter(TRect(kLeft, 4, kLeft + 20, 6), "Again", 0, 10), 1);
  EXPECT_EQ(meter->meterLen, 19);
  EXPECT_EQ(meter->currPerc, 0);
  EXPECT_EQ(meter->currFilled, 0);
  EXPECT_EQ(meter->high, 10);
  EXPECT_EQ(meter->mtColor, 0x7F);
  EXPECT_EQ(meter->theMsg, "Again");
  meter->setValue(10);
  EXPECT_EQ(row(kTop).substr(0, 20), " Again          100%") << "a two-row meter stays on the screen" << shown();
}
