// The installer's menus and status line as the user reaches them.
#include "shell_test_support.h"

namespace {
// The system menu open under its title.
const char* const kSystemMenuScreen = R"(
 ≡  Install  Options
┌───────────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
│ About...  │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
└───────────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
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
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

// The about box (20, 4, 60, 16) over the desktop, screen rows 5..16.
const char* const kAboutScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░╔═[■]════════ Information ═════════════╗░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║     INSTALL (R) Velmora CD-ROM       ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║     Release 1.10, 14 March 1995      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║     Velmora Peripherals Inc.         ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║     All rights reserved.             ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                 OK    ▄              ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║               ▀▀▀▀▀▀▀▀▀              ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";
}  // namespace

class ShellMenuTest : public ShellTest {
 protected:
  // Start and close the intro box; the Install menu is then open.
  void startPastIntro() {
    start();
    screen.pushKey(kbEnter);
    screen.pushKey(kbEsc);  // Install box closed, bar still selected
    screen.pushKey(kbEsc);  // menu closed
  }
  bool installBoxOpen() const { return screen.cell(3, 1).ch == 0xDA && rowHas(2, "Express Install"); }
};

TEST_F(ShellMenuTest, F10OpensTheMenuBar) {
  startPastIntro();
  screen.pushCall([&] { EXPECT_FALSE(installBoxOpen()) << shown(); });
  screen.pushKey(kbF10);
  screen.pushCall([&] {
    EXPECT_EQ(screen.cell(1, 0).attr, 0x0D) << "system menu title selected" << shown();
    EXPECT_EQ(screen.cell(4, 0).attr, 0x74) << "Install not selected";
  });
  screen.pushKey(kbRight);
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installBoxOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, AltSpaceOpensTheSystemMenuAndAboutShowsItsBox) {
  startPastIntro();
  screen.pushKey(kbAltSpace);
  screen.pushCall([&] {
    EXPECT_EQ(picture(), kSystemMenuScreen);
    EXPECT_EQ(screen.cell(2, 2).attr, 0x0D) << "A in the selected colour";
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] {
    EXPECT_EQ(picture(), kAboutScreen);
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installBoxOpen()) << "about ends in the Install menu" << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, AltXQuitsThroughTheStatusLine) {
  startPastIntro();
  screen.pushKey(kbAltX);
  screen.pushKey(kbAltI);  // never read: the program has ended
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, ExitItemQuitsToo) {
  startPastIntro();
  screen.pushKey(kbAltI);
  screen.pushKey('x');
  screen.pushKey(kbAltO);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, AltOOpensOptionsWithViewReadme) {
  startPastIntro();
  screen.pushKey(kbAltO);
  screen.pushCall([&] { EXPECT_TRUE(rowHas(2, "View Readme File")) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, ViewReadmeWithoutReadmeSaysSo) {
  isOK_readFile = 0;
  startPastIntro();
  screen.pushKey(kbAltO);
  screen.pushKey('r');
  screen.pushCall([&] {
    EXPECT_TRUE(rowHas(8, " Error ")) << shown();
    EXPECT_TRUE(rowHas(10, "Unable to open file 'README.TXT'")) << shown();
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] { EXPECT_TRUE(installBoxOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellMenuTest, AltF3ClosesTheIntroBoxLikeCancel) {
  start();
  screen.pushKey(kbAltF3);
  screen.pushCall([&] { EXPECT_TRUE(installBoxOpen()) << shown(); });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}
