// The real `install` program in a terminal: started in tmux on a copy of
// the demo PC, the screen read back with capture-pane, the intro box
// answered and the program quit with Alt-X.
#include <string>

#include "shell_screens.h"
#include "tmux_session.h"

namespace {

using TmuxInstall = install_test::TmuxDemoPc;

}  // namespace

TEST_F(TmuxInstall, IntroBoxAnsweredThenAltXQuits) {
  startInstaller();

  std::string s = waitFor("This program will install the necessary");
  // The frame in its Unicode form, every row as the headless screen has it.
  EXPECT_EQ("\n" + s, install_test::kIntroScreen);
  // The status line's key texts in red on grey (palette entry 4, 0x74).
  const std::string coloured = colouredScreen();
  EXPECT_NE(coloured.find("31mF10"), std::string::npos) << coloured;

  keys("Enter");
  s = waitFor("Express Install");
  EXPECT_EQ("\n" + s, install_test::kInstallMenuScreen);

  keys("M-x");
  s = waitFor("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;
  EXPECT_NE(s.find("Loading..."), std::string::npos) << "back on the text screen\n" << s;
}
