// Keys from a script reaching a full-screen program under the real kernel
// with the codes a US keyboard gives, whether the program looks at the
// keyboard between redraws or reads and waits, through the plain and the
// enhanced services; the screen's cells, and the hook at each wait that
// shows the screen before the next key. KEYSHOW.COM (programs/keyshow.asm)
// prints each key's code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_dos_fixture.h"
#include "sim/bios/pc_keys.h"
#include "tests/support/case_names.h"

namespace boot {
namespace {

// Every kind of key: characters, the named keys, function keys plain and
// enhanced-only, Alt and Ctrl with a letter or digit, a brace; Esc ends KEYSHOW.
constexpr const char* kTyped =
    "aZ{Enter}{Tab}{Shift-Tab}{Backspace}{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}"
    "{F1}{F10}{F11}{F12}{Alt-X}{Alt-1}{Ctrl-C}{{{Esc}";
constexpr const char* kPrinted =
    "1E61 2C5A 1C0D 0F09 0F00 0E08 4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 3B00 4400 8500 8600 2D00 7800 2E03 "
    "1A7B 011B ";
// What the plain services (00h, 01h) hand over: F11 and F12 are passed over.
constexpr const char* kPrintedPlain =
    "1E61 2C5A 1C0D 0F09 0F00 0E08 4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 3B00 4400 2D00 7800 2E03 1A7B 011B ";

struct ServiceCase {
  const char* name;
  const char* command;  // KEYSHOW with its switches
  bool enhanced;
};

class FullScreenKeys : public RealDosTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(FullScreenKeys, EveryKeyArrivesWithItsCode) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  before_run = [this] {
    support::Result<std::vector<uint16_t>> keys = sim::pckey::keysForText(kTyped);
    ASSERT_TRUE(keys.ok()) << keys.error();
    pc->keyboard().typeStep(sim::KeyStep{kTyped, nullptr, 0, keys.value()});
  };
  RealDosResult r = start({GetParam().command}, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(contains(screen, std::string("KEYS:\r\n") + (GetParam().enhanced ? kPrinted : kPrintedPlain))) << screen;
}

INSTANTIATE_TEST_SUITE_P(Services, FullScreenKeys,
                         ::testing::Values(ServiceCase{"LooksBetweenRedraws", "KEYSHOW", false},
                                           ServiceCase{"EnhancedLooksBetweenRedraws", "KEYSHOW /E", true},
                                           ServiceCase{"ReadsAndWaits", "KEYSHOW /B", false},
                                           ServiceCase{"EnhancedReadsAndWaits", "KEYSHOW /E /B", true}),
                         test_support::namedBy(&ServiceCase::name));

std::string rowText(const std::vector<sim::ScreenCell>& cells, int row) {
  std::string text;
  for (int column = 0; column < sim::TextScreen::kColumns; ++column) text += static_cast<char>(cells[row * sim::TextScreen::kColumns + column].ch);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The hook sees the screen each time the program waits, before the next
// key: a test can follow a full-screen program step by step.
TEST_F(RealDosTest, HookShowsTheScreenBeforeEachKey) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  std::vector<std::vector<sim::ScreenCell>> shown;
  before_run = [this, &shown] {
    pc->keyboard().typeStep(sim::KeyStep{"abc", nullptr, 0, {0x1E61, 0x3062, 0x2E63, sim::pckey::kEsc}});
    pc->keyboard().setWaitHook([this, &shown] {
      if (rowText(pc->screen().cells(), 0).rfind("KEYS:", 0) == 0) shown.push_back(pc->screen().cells());
    });
  };
  RealDosResult r = start({"KEYSHOW"}, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(rowText(shown[0], 1), "");
  EXPECT_EQ(rowText(shown[1], 1), "1E61");
  EXPECT_EQ(rowText(shown[2], 1), "1E61 3062");
  EXPECT_EQ(rowText(shown[3], 1), "1E61 3062 2E63");
  // The attributes as the program set them: white on blue, the spinner's
  // cell written through int 10h yellow on blue, the one written to memory
  // keeping the blue.
  const std::vector<sim::ScreenCell>& cells = shown[3];
  EXPECT_EQ(cells[1 * 80 + 0], (sim::ScreenCell{'1', 0x1F}));
  EXPECT_EQ(cells[20 * 80 + 40], (sim::ScreenCell{' ', 0x1F}));
  EXPECT_EQ(cells[78].attr, 0x1E);
  EXPECT_EQ(cells[79].attr, 0x1F);
  EXPECT_NE(std::string("|/-\\").find(static_cast<char>(cells[79].ch)), std::string::npos);
}

}  // namespace
}  // namespace boot
