// The Custom Install dialog as the user meets it: its first values, the
// keys that move through it, what OK stores (trimmed) and Cancel keeps.
#include <cstring>
#include <string>

#include "flow_test_support.h"

namespace {

using install_test::FlowTest;

// The dialog (17, 4, 60, 19) is screen rows 5 to 19; its controls' texts
// start one column inside them.
constexpr int kTextX = 25, kBaseRow = 8, kLetterRow = 11, kNameRow = 14;
constexpr int kMarkerX = 43, kSingleRow = 8, kDoubleRow = 9, kOffRow = 13;
constexpr uint8_t kMarker = 0x07;

// The dialog over the desktop as it first opens: the defaults in the
// input lines, Double and On marked.
const char* const kFirstScreen = R"(
 ≡  Install  Options
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░╔═[■]════════ Custom Install ═════════════╗░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║                                         ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║      Base I/O Addr     Drive Speed      ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║       0300             ( ) Single       ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║                        (•) Double       ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║      Drive Letter                       ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║       D                Verbose          ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║                        (•) On           ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║      Device Name       ( ) Off          ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║       KORVEX1                           ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║                                         ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║                                         ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║           OK    ▄      Cancel  ▄        ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░║         ▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀▀        ║░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░╚═════════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F10 Menu  Alt-X Exit  Alt-F3 Close
)";

class CustomDialogTest : public FlowTest {
 protected:
  void SetUp() override {
    standardDisks();
    start();
  }
  // From the Install menu into the dialog.
  void openDialog() { screen.pushKey('c'); }
  // OK, then Cancel at "Ready to begin": back in the Install menu, nothing written.
  void confirmAndStop() {
    screen.pushKey(kbEnter);
    screen.pushKey(kbEsc);
  }
  void quit() {
    screen.pushKey(kbAltX);
    EXPECT_EQ(run(), cmQuit);
  }
  std::string field(int row, int width) const { return textAt(kTextX, row, width); }
};

}  // namespace

TEST_F(CustomDialogTest, FirstShowsTheDefaultsWithTheCursorInTheBaseAddress) {
  openDialog();
  screen.pushCall([&] {
    EXPECT_EQ(picture(), kFirstScreen);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorPosition().y, kBaseRow) << "the cursor in the base address line";
    EXPECT_GE(screen.cursorPosition().x, 24);
    EXPECT_LT(screen.cursorPosition().x, 38);
  });
  screen.pushKey(kbEsc);
  screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << "Cancel reopens the Install menu" << shown(); });
  quit();
  EXPECT_STREQ(set_baseIOAddr, "") << "Cancel fills no setting";
}

TEST_F(CustomDialogTest, OkUntouchedGivesTheDefaults) {
  openDialog();
  confirmAndStop();
  quit();
  EXPECT_STREQ(set_baseIOAddr, "0300");
  EXPECT_STREQ(set_driveLetter, "D");
  EXPECT_STREQ(set_deviceName, "KORVEX1");
  EXPECT_EQ(set_driveSpeed, 1);
  EXPECT_EQ(set_verbose, 0);
  EXPECT_EQ(set_interface, 0);
}

TEST_F(CustomDialogTest, OkStoresTheFirstWordOfEachTextAndTheDialogKeepsWhatWasTyped) {
  openDialog();
  screen.pushText("  0340  ");
  screen.pushKey(kbTab);
  screen.pushText("  e  ");
  screen.pushKey(kbTab);
  screen.pushText(" MY CD ROM");
  screen.pushKey(kbAltG);  // Single
  screen.pushKey(kbAltF);  // Off
  confirmAndStop();
  openDialog();
  screen.pushCall([&] {
    EXPECT_EQ(field(kBaseRow, 9), "  0340   ") << shown();
    EXPECT_EQ(field(kLetterRow, 6), "  e   ") << shown();
    EXPECT_EQ(field(kNameRow, 11), " MY CD ROM ") << shown();
    EXPECT_EQ(screen.cell(kMarkerX, kSingleRow).ch, kMarker) << shown();
    EXPECT_EQ(screen.cell(kMarkerX, kOffRow).ch, kMarker) << shown();
  });
  screen.pushKey(kbEsc);
  quit();
  EXPECT_STREQ(set_baseIOAddr, "0340");
  EXPECT_STREQ(set_driveLetter, "e") << "upper-cased later, by the check of the letter";
  EXPECT_STREQ(set_deviceName, "MY");
  EXPECT_EQ(set_driveSpeed, 0);
  EXPECT_EQ(set_verbose, 1);
  EXPECT_STREQ(settings.data_baseIOAddr, "  0340  ");
  EXPECT_STREQ(settings.data_deviceName, " MY CD ROM");
}

TEST_F(CustomDialogTest, CancelAfterEditingKeepsTheValuesFromBefore) {
  const uint16_t cancels[] = {kbEsc, kbAltC};
  openDialog();
  screen.pushText("0340");
  confirmAndStop();
  for (uint16_t cancel : cancels) {
    openDialog();
    screen.pushText("0999");
    screen.pushKey(kbTab);
    screen.pushText("Q");
    screen.pushKey(kbAltG);
    screen.pushKey(cancel);
    screen.pushCall([&] { EXPECT_TRUE(installMenuOpen()) << shown(); });
  }
  openDialog();
  screen.pushCall([&] {
    EXPECT_EQ(field(kBaseRow, 5), "0340 ") << shown();
    EXPECT_EQ(field(kLetterRow, 2), "D ") << shown();
    EXPECT_EQ(screen.cell(kMarkerX, kDoubleRow).ch, kMarker) << shown();
  });
  screen.pushKey(kbEsc);
  quit();
  EXPECT_STREQ(set_baseIOAddr, "0340");
  EXPECT_STREQ(set_driveLetter, "D");
  EXPECT_EQ(set_driveSpeed, 1);
  EXPECT_STREQ(settings.data_baseIOAddr, "0340");
}

TEST_F(CustomDialogTest, AnInputLineTakesAtMost127Characters) {
  openDialog();
  screen.pushKey(kbAltE);  // the device name line, by its label
  screen.pushText(std::string(130, 'N'));
  screen.pushKey(kbAltA);  // and back to the base address
  screen.pushText("0280");
  confirmAndStop();
  quit();
  EXPECT_EQ(std::strlen(set_deviceName), 127u);
  EXPECT_EQ(std::string(settings.data_deviceName), std::string(127, 'N'));
  EXPECT_STREQ(set_baseIOAddr, "0280");
}

TEST_F(CustomDialogTest, TextsOfBlanksOnlyBecomeEmpty) {
  openDialog();
  screen.pushText("   ");
  screen.pushKey(kbTab);
  screen.pushText(" ");
  screen.pushKey(kbTab);
  screen.pushText("  ");
  confirmAndStop();
  quit();
  EXPECT_STREQ(set_baseIOAddr, "");
  EXPECT_STREQ(set_driveLetter, "") << "the automatic letter";
  EXPECT_STREQ(set_deviceName, "") << "the automatic name";
  EXPECT_STREQ(settings.data_driveLetter, " ");
}
