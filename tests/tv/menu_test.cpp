#include <gtest/gtest.h>

#include "tv_test_support.h"

// "File" starts at column 4; its box drops from column 3.
const char* const kFileMenuScreen = R"(
 ≡  File  Options
░░░┌──────────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░│ Open         │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░│ Save         │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░├──────────────┤░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░│ Exit  Alt-X  │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░└──────────────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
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
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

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
    EXPECT_EQ(picture(), kFileMenuScreen);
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

// A bar with a nested submenu and a hot key inside a box.
class TNestedMenuApp : public TTestApp {
 public:
  TNestedMenuApp() : TProgInit(&TTestApp::initStatusLine, &TNestedMenuApp::initMenuBar, &TProgram::initDeskTop) {}

  static TMenuBar* initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    auto* recent = new TMenu(*new TMenuItem("~F~irst", cmTestAbout, kbNoKey) +
                             *new TMenuItem("~S~econd", cmTestSave, kbNoKey));
    return new TMenuBar(r, *new TSubMenu("~F~ile", kbAltF) +
                               *new TMenuItem("~O~pen", cmTestOpen, kbNoKey) +
                               *new TMenuItem("~R~ecent", kbNoKey, recent) +
                               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
                               *new TSubMenu("~E~dit", kbAltE) +
                               *new TMenuItem("~C~olours", cmTestOptions, kbF2, hcNoContext, "F2"));
  }
};

class NestedMenuTest : public HeadlessTest {
 protected:
  TNestedMenuApp app;
};

TEST_F(NestedMenuTest, KeysInBoxesAndNestedBoxesChooseTheirItem) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    uint16_t chosen;  // 0: none
  };
  const Case cases[] = {
      {"Enter opens the nested box and takes its first item", {kbAltF, kbDown, kbEnter, kbEnter}, cmTestAbout},
      {"Right in the nested box's own box goes to the next title", {kbAltF, kbDown, kbRight, kbEnter}, cmTestOptions},
      {"Left closes only the nested box", {kbAltF, 'r', kbLeft, kbUp, kbEnter}, cmTestOpen},
      {"a letter in the nested box", {kbAltF, 'r', 's'}, cmTestSave},
      {"End and Up reach the nested box", {kbAltF, kbEnd, kbUp, kbEnter, kbDown, kbEnter}, cmTestSave},
      {"Home after End is the first item", {kbAltF, kbEnd, kbHome, kbEnter}, cmTestOpen},
      {"Up from the first item wraps to the last", {kbAltF, kbUp, kbUp, kbEnter, kbEnter}, cmTestAbout},
      {"Down in the nested box wraps too", {kbAltF, 'r', kbDown, kbDown, kbEnter}, cmTestAbout},
      {"an Alt letter of the bar switches boxes", {kbAltF, kbAltE, kbEnter}, cmTestOptions},
      {"a hot key of the open box's own items", {kbAltE, kbDown, kbF2}, cmTestOptions},
      {"Right past the last title wraps to the first", {kbAltE, kbRight, kbEnter}, cmTestOpen},
      {"Esc twice from the nested box chooses nothing", {kbAltF, 'r', kbEsc, kbEsc, kbEnter}, 0},
      {"F10 in the nested box closes every menu", {kbAltF, 'r', kbF10, 'o'}, 0},
  };
  for (const Case& c : cases) {
    app.lastCommand = 0;
    for (uint16_t k : c.keys) screen.pushKey(k);
    EXPECT_EQ(app.execute(), cmCancel) << c.what;
    EXPECT_EQ(app.lastCommand, c.chosen) << c.what;
  }
}

// The File box spans columns 0..17 (under "File" at 1); the nested one
// starts two columns before its right edge, a row down.
const char* const kNestedMenuScreen = R"(
 File  Edit
┌────────────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
│ Open          ┌─────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
│ Recent        │ First   │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
│ Exit    Alt-X │ Second  │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
└───────────────└─────────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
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
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

TEST_F(NestedMenuTest, NestedBoxOpensBesideItsBox) {
  screen.pushKey(kbAltF);
  screen.pushKey('r');
  screen.pushCall([&] { EXPECT_EQ(picture(), kNestedMenuScreen); });
  app.execute();
}
