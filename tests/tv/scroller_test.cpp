#include <gtest/gtest.h>

#include "tv_test_support.h"

namespace {

// Shows row numbers so that a test sees where the scroller stands.
class TNumbered : public TScroller {
 public:
  using TScroller::TScroller;
  void draw() override {
    for (int y = 0; y < size.y; ++y) {
      TDrawBuffer b;
      b.moveChar(0, ' ', getColor(1) & 0xFF, size.x);
      const std::string s = std::to_string(delta.y + y) + ":" + std::to_string(delta.x);
      b.moveStr(0, s.c_str(), getColor(1) & 0xFF);
      writeLine(0, y, size.x, 1, b);
    }
  }
};

}  // namespace

class ScrollerTest : public HeadlessTest {
 protected:
  void SetUp() override {
    window = new TWindow(TRect(0, 0, 30, 12), "S", wnNoNumber);
    v = window->standardScrollBar(sbVertical | sbHandleKeyboard);
    h = window->standardScrollBar(sbHorizontal | sbHandleKeyboard);
    TRect r = window->getExtent();
    r.grow(-1, -1);  // 28 x 10
    scroller = new TNumbered(r, h, v);
    window->insert(scroller);
    scroller->setLimit(133, 500);
    TProgram::deskTop->insert(window);
  }

  TTestApp app;
  TWindow* window = nullptr;
  TScrollBar* v = nullptr;
  TScrollBar* h = nullptr;
  TScroller* scroller = nullptr;
};

TEST_F(ScrollerTest, LimitsSetTheScrollBarRanges) {
  EXPECT_EQ(v->maxVal, 500 - 10);
  EXPECT_EQ(h->maxVal, 133 - 28);
  EXPECT_EQ(v->pgStep, 9);
}

TEST_F(ScrollerTest, ScrollToMovesDeltaAndStopsAtTheLimits) {
  struct Case {
    TPoint to;
    TPoint delta;
  };
  const Case cases[] = {{{0, 0}, {0, 0}},   {{5, 40}, {5, 40}},     {{200, 800}, {105, 490}},
                        {{-3, -1}, {0, 0}}, {{105, 490}, {105, 490}}};
  for (const Case& c : cases) {
    scroller->scrollTo(c.to.x, c.to.y);
    EXPECT_EQ(scroller->delta, c.delta) << "to " << c.to.x << "," << c.to.y;
  }
}

TEST_F(ScrollerTest, KeysMoveThroughTheScrollBars) {
  screen.pushKey(kbDown);
  screen.pushKey(kbPgDn);
  screen.pushKey(kbRight);
  screen.pushCall([&] {
    EXPECT_EQ(scroller->delta, (TPoint{1, 10}));
    EXPECT_EQ(textAt(1, 2, 5), "10:1 ") << shown();
  });
  app.run();
}

TEST_F(ScrollerTest, ScrollerWithoutBarsClampsItself) {
  TNumbered bare(TRect(0, 0, 10, 5), nullptr, nullptr);
  bare.setLimit(20, 8);
  bare.scrollTo(50, 50);
  EXPECT_EQ(bare.delta, (TPoint{10, 3}));
}

TEST_F(ScrollerTest, LimitSmallerThanTheViewAllowsNoScrolling) {
  scroller->setLimit(5, 3);
  scroller->scrollTo(4, 4);
  EXPECT_EQ(scroller->delta, (TPoint{0, 0}));
}
