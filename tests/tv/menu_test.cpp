#include <gtest/gtest.h>

#include "tv_test_support.h"

class MenuTest : public HeadlessTest {
 protected:
  // Is there a menu box whose top-left corner is at (x, 1)?
  bool boxAt(int x) const { return screen.cell(x, 1).ch == 0xDA; }
  TTestApp app;
};

TEST_F(MenuTest, BarShowsTitlesWithHotKeys) {
  TScreen::update();
  EXPECT_EQ(screen.row(0).find(" ≡  File  Options "), 0u) << shown();
}

TEST_F(MenuTest, AltLetterOpensThatSubmenu) {
  screen.pushKey(kbAltF);
  screen.pushCall([&] {
    // "File" starts at column 4; its box drops from column 3
    EXPECT_TRUE(boxAt(3)) << shown();
    EXPECT_NE(screen.row(2).find("Open"), std::string::npos) << shown();
    EXPECT_NE(screen.row(5).find("Exit"), std::string::npos) << shown();
    EXPECT_NE(screen.row(5).find("Alt-X"), std::string::npos) << shown();
    EXPECT_EQ(screen.cell(3, 4).ch, 0xC3) << "separator" << shown();
  });
  screen.pushKey(kbEsc);
  screen.pushKey(kbEsc);
  app.run();
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenu) {
  screen.pushKey(kbAltSpace);
  screen.pushCall([&] {
    EXPECT_TRUE(boxAt(0)) << shown();
    EXPECT_NE(screen.row(2).find("About..."), std::string::npos) << shown();
  });
  screen.pushKey(kbEnter);
  app.run();
  EXPECT_EQ(app.lastCommand, cmTestAbout);
}

TEST_F(MenuTest, F10SelectsTheBarWithoutOpeningABox) {
  screen.pushKey(kbF10);
  screen.pushCall([&] {
    EXPECT_FALSE(boxAt(0)) << shown();
    // the first title is highlighted: selected colour, not normal
    EXPECT_NE(screen.cell(1, 0).attr, screen.cell(10, 0).attr) << shown();
  });
  screen.pushKey(kbRight);
  screen.pushKey(kbEnter);  // opens File
  screen.pushCall([&] { EXPECT_TRUE(boxAt(3)) << shown(); });
  screen.pushKey(kbDown);
  screen.pushKey(kbEnter);  // Save
  app.run();
  EXPECT_EQ(app.lastCommand, cmTestSave);
}

TEST_F(MenuTest, ArrowsMoveBetweenOpenSubmenusAndLettersChoose) {
  screen.pushKey(kbAltF);
  screen.pushKey(kbRight);
  screen.pushCall([&] { EXPECT_NE(screen.row(2).find("Colours"), std::string::npos) << shown(); });
  screen.pushKey('c');
  app.run();
  EXPECT_EQ(app.lastCommand, cmTestOptions);
}

TEST_F(MenuTest, ExitItemQuitsAndEscClosesWithoutCommand) {
  screen.pushKey(kbAltF);
  screen.pushKey(kbEsc);  // back to the bar
  screen.pushKey(kbEsc);  // menu closed
  screen.pushCall([&] { EXPECT_FALSE(boxAt(3)) << shown(); });
  screen.pushKey(kbAltF);
  screen.pushKey('x');
  screen.pushKey(kbEsc);  // would be left over if Exit did not quit
  EXPECT_EQ(app.execute(), cmQuit);
  EXPECT_EQ(app.lastCommand, 0);
}

TEST_F(MenuTest, PostedAltKeyOpensTheSubmenu) {
  // What an application does to reopen a menu after a flow.
  TEvent e = TEvent::key(kbAltO);
  app.putEvent(e);
  screen.pushCall([&] { EXPECT_NE(screen.row(2).find("Colours"), std::string::npos) << shown(); });
  screen.pushKey(kbAltX);  // the status line turns it into cmQuit
  EXPECT_EQ(app.execute(), cmQuit);
}
