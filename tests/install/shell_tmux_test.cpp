// The real `install` program in a terminal: started in tmux on a copy of
// the demo PC, the screen read back with capture-pane, the intro box
// answered and the program quit with Alt-X.
#include <string>

#include "tmux_session.h"

namespace {

using TmuxInstall = install_test::TmuxDemoPc;

}  // namespace

TEST_F(TmuxInstall, IntroBoxAnsweredThenAltXQuits) {
  startInstaller();

  std::string s = waitFor("This program will install the necessary");
  ASSERT_NE(s.find("This program will install the necessary"), std::string::npos) << s;
  EXPECT_NE(s.find(" ≡  Install  Options"), std::string::npos) << s;
  EXPECT_NE(s.find("F10 Menu  Alt-X Exit  Alt-F3 Close"), std::string::npos) << s;
  EXPECT_NE(s.find("╔"), std::string::npos) << "frame in its Unicode form\n" << s;
  // The status line's key texts in red on grey (palette entry 4, 0x74).
  const std::string coloured = colouredScreen();
  EXPECT_NE(coloured.find("31mF10"), std::string::npos) << coloured;

  keys("Enter");
  s = waitFor("Express Install");
  EXPECT_NE(s.find("│ Express Install"), std::string::npos) << s;
  EXPECT_NE(s.find("Exit              Alt-X"), std::string::npos) << s;

  keys("M-x");
  s = waitFor("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;
  EXPECT_NE(s.find("Loading..."), std::string::npos) << "back on the text screen\n" << s;
}
