#include "tv/bios_keys.h"

#include <gtest/gtest.h>

#include "tv/keys.h"

namespace {

struct BiosKeyCase {
  const char* name;
  uint16_t bios;  // as int 16h function 00h or 10h returns it
  uint8_t shiftFlags;
  uint16_t keyCode;
  uint16_t controlKeyState;
};

// The same keys as the terminal back end makes them (terminal_input_test).
const BiosKeyCase kCases[] = {
    {"Enter", 0x1C0D, 0, kbEnter, 0},
    {"KeypadEnter", 0xE00D, 0, kbEnter, 0},
    {"Esc", 0x011B, 0, kbEsc, 0},
    {"Tab", 0x0F09, 0, kbTab, 0},
    {"ShiftTab", 0x0F00, kBiosShiftLeft, kbShiftTab, kbShift},
    {"Backspace", 0x0E08, 0, kbBack, 0},
    {"Space", 0x3920, 0, kbSpace, 0},
    {"AltSpace", 0x3920, kBiosAlt, kbAltSpace, kbAltShift},
    {"LetterIsItsCharacter", 0x1E61, 0, 'a', 0},
    {"CapitalLetter", 0x1E41, kBiosShiftLeft, 'A', 0},
    {"CtrlA", 0x1E01, kBiosCtrl, 0x01, kbCtrlShift},
    {"AltX", 0x2D00, kBiosAlt, kbAltX, kbAltShift},
    {"AltI", 0x1700, kBiosAlt, kbAltI, kbAltShift},
    {"F1", 0x3B00, 0, kbF1, 0},
    {"F10", 0x4400, 0, kbF10, 0},
    {"AltF3", 0x6A00, kBiosAlt, kbAltF3, kbAltShift},
    {"Up", 0x4800, 0, kbUp, 0},
    {"GrayUp", 0x48E0, 0, kbUp, 0},
    {"GrayDelete", 0x53E0, 0, kbDel, 0},
    {"ShiftDown", 0x5000, kBiosShiftRight, kbDown, kbShift},
    {"Home", 0x4700, 0, kbHome, 0},
    {"End", 0x4F00, 0, kbEnd, 0},
    {"PageUp", 0x4900, 0, kbPgUp, 0},
    {"PageDown", 0x5100, 0, kbPgDn, 0},
    {"Insert", 0x5200, 0, kbIns, 0},
    {"CtrlLeft", 0x7300, kBiosCtrl, kbCtrlLeft, kbCtrlShift},
    {"CharacterE0TypedWithAlt", 0x00E0, 0, 0x00E0, 0},
};

class BiosKeyTest : public testing::TestWithParam<BiosKeyCase> {};

TEST_P(BiosKeyTest, BecomesTheFrameworksKey) {
  const BiosKeyCase& c = GetParam();
  TEvent e;
  ASSERT_TRUE(translateBiosKey(c.bios, c.shiftFlags, e));
  EXPECT_EQ(e.what, evKeyDown);
  EXPECT_EQ(e.keyDown.keyCode, c.keyCode);
  EXPECT_EQ(e.keyDown.controlKeyState, c.controlKeyState);
}

INSTANTIATE_TEST_SUITE_P(Keys, BiosKeyTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BiosKeyCase>& info) { return std::string(info.param.name); });

TEST(BiosKeys, NothingAtAllIsNoEvent) {
  TEvent e;
  EXPECT_FALSE(translateBiosKey(0x0000, 0, e));
}

}  // namespace
