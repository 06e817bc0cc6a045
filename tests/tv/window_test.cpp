#include <gtest/gtest.h>

#include "tv_test_support.h"

// Window 2 at (5, 2, 45, 12) in the desktop, active: the close icon, the
// title centred, the number and the zoom icon in the top frame.
const char* const kReadMeWindowScreen = R"(
 ≡  File  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░╔═[■]══════════ Read Me ════════2══[↑]═╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░╚═════════════════════════════════════─┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

class WindowTest : public HeadlessTest {
 protected:
  TTestApp app;
};

TEST_F(WindowTest, FrameShowsTitleNumberAndIconsWhenActive) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "Read Me", 2);
  TProgram::deskTop->insert(w);
  TScreen::update();
  EXPECT_EQ(picture(), kReadMeWindowScreen);
}

TEST_F(WindowTest, NumberZeroShowsNoNumber) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "T", wnNoNumber);
  TProgram::deskTop->insert(w);
  TScreen::update();
  for (int x = 5; x < 45; ++x) EXPECT_FALSE(screen.cell(x, 3).ch >= '0' && screen.cell(x, 3).ch <= '9') << shown();
}

TEST_F(WindowTest, ZoomFillsTheDesktopAndZoomAgainRestores) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "T", 1);
  TProgram::deskTop->insert(w);
  w->zoom();
  EXPECT_EQ(w->getBounds(), TRect(0, 0, 80, 23));
  w->zoom();
  EXPECT_EQ(w->getBounds(), TRect(5, 2, 45, 12));
}

TEST_F(WindowTest, KeyboardMoveAndResize) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "T", 1);
  TProgram::deskTop->insert(w);
  screen.pushEvent(TEvent::command(cmResize));
  screen.pushKey(kbRight);
  screen.pushKey(kbDown);
  screen.pushKey(kbRight, kbShift);
  screen.pushKey(kbEnter);
  app.run();
  EXPECT_EQ(w->getBounds(), TRect(6, 3, 47, 13));
}

TEST_F(WindowTest, F5ZoomsAndCtrlF5MovesWithoutStatusLineItems) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "T", 1);
  TProgram::deskTop->insert(w);
  screen.pushKey(kbF5);
  screen.pushCall([&] { EXPECT_EQ(w->getBounds(), TRect(0, 0, 80, 23)); });
  screen.pushKey(kbF5);
  screen.pushKey(kbCtrlF5);
  screen.pushKey(kbLeft);
  screen.pushKey(kbEnter);
  app.run();
  EXPECT_EQ(w->getBounds(), TRect(4, 2, 44, 12));
}

TEST_F(WindowTest, EscDuringMoveRestores) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "T", 1);
  TProgram::deskTop->insert(w);
  screen.pushEvent(TEvent::command(cmResize));
  screen.pushKey(kbLeft);
  screen.pushKey(kbEsc);
  app.run();
  EXPECT_EQ(w->getBounds(), TRect(5, 2, 45, 12));
}

TEST_F(WindowTest, NewWindowBecomesActiveAndAltNumberSelects) {
  auto* a = new TWindow(TRect(0, 0, 30, 10), "A", 1);
  auto* b = new TWindow(TRect(10, 5, 40, 15), "B", 2);
  TProgram::deskTop->insert(a);
  TProgram::deskTop->insert(b);
  EXPECT_EQ(TProgram::deskTop->current, b);
  EXPECT_TRUE(b->getState(sfActive));
  screen.pushKey(kbAlt1);
  app.run();
  EXPECT_EQ(TProgram::deskTop->current, a);
  EXPECT_FALSE(b->getState(sfActive));
}

TEST_F(WindowTest, ResizedScreenRelaysTheProgramOut) {
  screen.resize(100, 30);
  app.run();
  EXPECT_EQ(TProgram::statusLine->getBounds(), TRect(0, 29, 100, 30));
  EXPECT_EQ(TProgram::deskTop->getBounds(), TRect(0, 1, 100, 29));
  EXPECT_EQ(TProgram::menuBar->getBounds(), TRect(0, 0, 100, 1));
}

TEST_F(WindowTest, HeadlessDelayOnlyAdvancesVirtualTime) {
  delay_ms(1000);
  delay_ms(250);
  EXPECT_EQ(screen.elapsed_ms(), 1250u);
}
