#include <gtest/gtest.h>

#include "tv_test_support.h"

static_assert(mfError + mfOKButton == 0x0401);
static_assert(mfInformation + mfOKCancel == 0x0C02);
static_assert(mfWarning + mfYesButton + mfNoButton == 0x0300);
static_assert(mfYesNoCancel == 0x0B00);

// The 40 by 9 box centred in the 80 by 23 desktop (screen rows 1 to 23), so
// at (20, 7, 60, 16) in it; its OK and Cancel buttons 10 wide with one
// column between, centred too.
const char* const kHelloScreen = R"(
 ≡  File  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░╔═[■]════════ Information ═════════════╗░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║  Hello                               ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║           OK    ▄  Cancel  ▄         ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░║         ▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀         ║░░░░░░░░░░░░░░░░░░░░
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

class MessageBoxTest : public HeadlessTest {
 protected:
  TTestApp app;
};

TEST_F(MessageBoxTest, BoxIsFortyByNineCentredInTheDesktop) {
  screen.pushCall([&] { EXPECT_EQ(picture(), kHelloScreen); });
  screen.pushKey(kbEsc);
  EXPECT_EQ(messageBox("Hello", mfInformation + mfOKCancel), cmCancel);
}

TEST_F(MessageBoxTest, EndingsFollowTheKeys) {
  struct Case {
    const char* what;
    uint16_t flags;
    std::vector<uint16_t> keys;
    uint16_t result;
  };
  const Case cases[] = {
      {"Enter takes the first (default) button", mfInformation + mfOKCancel, {kbEnter}, cmOK},
      {"Tab then Enter takes the second", mfInformation + mfOKCancel, {kbTab, kbEnter}, cmCancel},
      {"Esc cancels", mfWarning + mfYesButton + mfNoButton, {kbEsc}, cmCancel},
      {"the letter of No", mfWarning + mfYesButton + mfNoButton, {'n'}, cmNo},
      {"Alt-Y", mfWarning + mfYesButton + mfNoButton, {kbAltY}, cmYes},
      {"Space on the focused button", mfError + mfOKButton, {' '}, cmOK},
  };
  for (const Case& c : cases) {
    for (uint16_t k : c.keys) screen.pushKey(k);
    EXPECT_EQ(messageBox("Question", c.flags), c.result) << c.what;
  }
}

TEST_F(MessageBoxTest, BoxAtAGivenRectangleWithTitleByType) {
  struct Case {
    uint16_t type;
    const char* title;
  };
  const Case cases[] = {{mfWarning, " Warning "}, {mfError, " Error "},
                        {mfInformation, " Information "}, {mfConfirmation, " Confirmation "}};
  for (const Case& c : cases) {
    screen.pushCall([&] {
      // (15, 3, 65, 17) in the desktop is screen row 4, columns 15..64
      EXPECT_EQ(screen.cell(15, 4).ch, 0xC9) << shown();
      EXPECT_EQ(screen.cell(64, 17).ch, 0xBC) << shown();
      EXPECT_NE(screen.row(4).find(c.title), std::string::npos) << shown();
    });
    screen.pushKey(kbEnter);
    EXPECT_EQ(messageBoxRect(TRect(15, 3, 65, 17), "Text", c.type | mfOKButton), cmOK);
  }
}

TEST_F(MessageBoxTest, BoxLeavesTheScreenAsItWas) {
  TScreen::update();
  const std::string before = screen.text();
  screen.pushKey(kbEnter);
  messageBox("Gone", mfInformation + mfOKButton);
  TScreen::update();
  EXPECT_EQ(screen.text(), before);
}
