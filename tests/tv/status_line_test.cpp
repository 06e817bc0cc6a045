#include <gtest/gtest.h>

#include "tv_test_support.h"

class StatusLineTest : public HeadlessTest {
 protected:
  TTestApp app;
};

TEST_F(StatusLineTest, KeyOfAnItemBecomesItsCommand) {
  TEvent e = TEvent::key(kbAltX);
  TProgram::statusLine->handleEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(e.message.command, cmQuit);
}

TEST_F(StatusLineTest, AltXEndsTheProgramLoop) {
  screen.pushKey(kbAltX);
  screen.pushKey(kbEsc);
  EXPECT_EQ(app.execute(), cmQuit);
}

TEST_F(StatusLineTest, DisabledCommandIsNotProduced) {
  // cmClose is off while no window is selected
  ASSERT_FALSE(TView::commandEnabled(cmClose));
  TEvent e = TEvent::key(kbAltF3);
  TProgram::statusLine->handleEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
}

TEST_F(StatusLineTest, ItemsShowKeyInShortcutColourAndGreyWhenDisabled) {
  TScreen::update();
  const std::string row = screen.row(24);
  EXPECT_EQ(row.substr(0, 36), " F10 Menu  Alt-X Exit  Alt-F3 Close ") << shown();
  const uint8_t shortcut = TProgram::statusLine->getColor(0x0301) >> 8;
  const uint8_t normal = TProgram::statusLine->getColor(0x0301) & 0xFF;
  const uint8_t disabled = TProgram::statusLine->getColor(0x0202) & 0xFF;
  EXPECT_EQ(screen.cell(1, 24).attr, shortcut);  // F
  EXPECT_EQ(screen.cell(5, 24).attr, normal);    // M
  EXPECT_EQ(screen.cell(25, 24).attr, disabled) << "Alt-F3 with no window";
}

TEST_F(StatusLineTest, CloseItemLightsUpWithAWindowAndClosesIt) {
  auto* w = new TWindow(TRect(5, 2, 40, 12), "W", 1);
  TProgram::deskTop->insert(w);
  ASSERT_TRUE(TView::commandEnabled(cmClose));
  TScreen::update();
  EXPECT_EQ(screen.cell(25, 24).attr, TProgram::statusLine->getColor(0x0301) >> 8);
  screen.pushKey(kbAltF3);
  screen.pushKey(kbEsc);
  app.execute();
  EXPECT_EQ(TProgram::deskTop->subviews().size(), 1u) << "only the background is left";
  EXPECT_FALSE(TView::commandEnabled(cmClose));
}
