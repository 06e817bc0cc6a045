// The brace syntax a script types keys in: each name to the code a US PC/AT
// keyboard gives through INT 16h, characters as themselves, a doubled brace
// as a brace, and names it does not know refused with the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/bios/pc_keys.h"
#include "tests/support/case_names.h"

namespace sim::pckey {
namespace {

struct KeyCase {
  const char* text;
  std::vector<uint16_t> keys;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, TypeTheKeyboardsCodes) {
  support::Result<std::vector<uint16_t>> r = keysForText(GetParam().text);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Names, KeyNames,
    ::testing::Values(
        KeyCase{"aZ1 :", {0x1E61, 0x2C5A, 0x0231, 0x3920, 0x273A}},
        KeyCase{"{Enter}{Esc}{Tab}{Shift-Tab}{Backspace}{Space}", {0x1C0D, 0x011B, 0x0F09, 0x0F00, 0x0E08, 0x3920}},
        KeyCase{"{Up}{Down}{Left}{Right}", {0x4800, 0x5000, 0x4B00, 0x4D00}},
        KeyCase{"{Home}{End}{PgUp}{PgDn}{Ins}{Del}", {0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
        KeyCase{"{F1}{F2}{F10}{F11}{F12}", {0x3B00, 0x3C00, 0x4400, 0x8500, 0x8600}},
        KeyCase{"{Shift-F1}{Ctrl-F1}{Alt-F1}{Alt-F10}", {0x5400, 0x5E00, 0x6800, 0x7100}},
        KeyCase{"{Shift-F11}{Ctrl-F12}{Alt-F12}", {0x8700, 0x8A00, 0x8C00}},
        KeyCase{"{Alt-X}{Alt-a}{Alt-1}{Alt-0}", {0x2D00, 0x1E00, 0x7800, 0x8100}},
        KeyCase{"{Ctrl-C}{Ctrl-z}", {0x2E03, 0x2C1A}},
        KeyCase{"{Ctrl-Left}{Ctrl-Right}{Ctrl-Home}{Ctrl-End}{Ctrl-PgUp}{Ctrl-PgDn}",
                {0x7300, 0x7400, 0x7700, 0x7500, 0x8400, 0x7600}},
        KeyCase{"{enter}{ESC}{pgdn}", {0x1C0D, 0x011B, 0x5100}},
        KeyCase{"{{x}", {0x1A7B, 0x2D78, 0x1B7D}},
        KeyCase{"", {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      return info.param.keys.empty() ? std::string("Nothing") : test_support::caseName(info.param.text);
    });

TEST(KeyNames, UnknownNameOrOpenBraceIsRefusedWithIt) {
  EXPECT_EQ(keysForText("a{Hyper}").error(), "no key is named {Hyper} (dos-boot --help lists the names)");
  EXPECT_EQ(keysForText("{Alt-F13}").error(), "no key is named {Alt-F13} (dos-boot --help lists the names)");
  EXPECT_EQ(keysForText("{Ctrl-1}").error(), "no key is named {Ctrl-1} (dos-boot --help lists the names)");
  EXPECT_EQ(keysForText("b{Enter").error(), "a '{' without its '}' (a brace itself is {{): {Enter");
}

TEST(KeyNames, OnlyF11AndF12AndTheirsAreForTheEnhancedServices) {
  EXPECT_TRUE(isEnhancedOnly(kF11));
  EXPECT_TRUE(isEnhancedOnly(functionKey(12, Modifier::alt)));
  EXPECT_FALSE(isEnhancedOnly(functionKey(10, Modifier::alt)));
  EXPECT_FALSE(isEnhancedOnly(0x8400));  // Ctrl-PgUp
}

}  // namespace
}  // namespace sim::pckey
