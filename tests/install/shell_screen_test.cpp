// What the installer shows at start-up, and in which colours.
#include "shell_screens.h"
#include "shell_test_support.h"

namespace {
// The intro box (15, 3, 65, 17) in the desktop is screen rows 4..17.
constexpr int kIntroTop = 4, kIntroLeft = 15, kIntroBottom = 17;
}  // namespace

TEST_F(ShellTest, StartUpShowsMenuBarStatusLineAndTheIntroBoxWithoutAKey) {
  start();
  bool checked = false;
  screen.pushCall([&] {
    checked = true;
    EXPECT_EQ(picture(), install_test::kIntroScreen);
  });
  screen.pushKey(kbEsc);
  screen.pushKey(kbEsc);
  runApp();
  EXPECT_TRUE(checked);
}

TEST_F(ShellTest, AfterOkTheInstallMenuIsOpen) {
  start();
  screen.pushKey(kbEnter);
  screen.pushCall([&] {
    EXPECT_EQ(picture(), install_test::kInstallMenuScreen);
  });
  screen.pushKey(kbAltX);
  EXPECT_EQ(runApp(), cmQuit);
}

TEST_F(ShellTest, PaletteAttributesAppearWhereTheyBelong) {
  start();
  screen.pushCall([&] {
    struct Case {
      const char* what;
      int x, y;
      uint8_t attr;
    };
    const Case cases[] = {
        {"desktop background (entry 1)", 2, 10, 0x70},
        {"menu bar text n of Install (entry 2)", 5, 0, 0x70},
        {"menu bar hot key I (entry 4)", 4, 0, 0x74},
        {"status line key text F10 (entry 4)", 1, 24, 0x74},
        {"status line item text Menu (entry 2)", 5, 24, 0x70},
        {"status line key text Alt-X", 11, 24, 0x74},
        {"status line Alt-F3 with the box open", 23, 24, 0x74},
        {"active dialog frame (entry 33)", kIntroLeft, kIntroTop, 0x7F},
        {"dialog interior (entry 32)", kIntroLeft + 1, kIntroTop + 1, 0x7F},
        {"static text (entry 37)", kIntroLeft + 3, kIntroTop + 6, 0x71},
        {"focused OK button (entry 43)", 38, kIntroBottom - 2, 0x1F},
        {"its hot key K (entry 45)", 39, kIntroBottom - 2, 0x1B},
        {"button shadow (entry 46)", 37, kIntroBottom - 1, 0x78},
    };
    for (const Case& c : cases)
      EXPECT_EQ(screen.cell(c.x, c.y).attr, c.attr)
          << c.what << " at " << c.x << "," << c.y << " ch '" << screen.cell(c.x, c.y).ch << "'"
          << shown();
  });
  screen.pushKey(kbEnter);
  screen.pushCall([&] {
    // Install menu: first item selected (entry 5), its hot key (entry 7),
    // other items normal (2) with hot keys in entry 4
    EXPECT_EQ(screen.cell(5, 2).attr, 0x0D) << "E of Express, selected";
    EXPECT_EQ(screen.cell(6, 2).attr, 0x0B) << "x of Express, selected";
    EXPECT_EQ(screen.cell(5, 3).attr, 0x74) << "C of Custom";
    EXPECT_EQ(screen.cell(6, 3).attr, 0x70) << "u of Custom";
    EXPECT_EQ(screen.cell(5, 9).attr, 0x08) << "menu box shadow";
  });
  screen.pushKey(kbAltX);
  runApp();
}

TEST_F(ShellTest, ConstructorGivesTheCustomSettingsTheirDefaults) {
  settings = data_dialogBaseIOAddr{};
  start();
  EXPECT_STREQ(settings.data_baseIOAddr, "0300");
  EXPECT_STREQ(settings.data_driveLetter, "D");
  EXPECT_STREQ(settings.data_deviceName, "KORVEX1");
  EXPECT_EQ(settings.data_driveSpeed, 1);
  EXPECT_EQ(settings.data_verbose, 0);
  EXPECT_EQ(settings.data_interface, 0);
}
