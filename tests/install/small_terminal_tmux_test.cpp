// The installer in a terminal smaller than a PC's 80 by 25 text screen:
// it says so instead of drawing boxes that cannot be seen whole, keys wait,
// and once the terminal is large enough the program is there as usual.
#include <string>

#include "tmux_session.h"

namespace {

using SmallTerminal = install_test::TmuxDemoPc;

}  // namespace

TEST_F(SmallTerminal, BelowEightyByTwentyFiveItWaitsForALargerTerminal) {
  startInstaller(60, 20);
  std::string s = waitFor("Make the window larger");
  EXPECT_NE(s.find("This screen is 60 by 20 characters;"), std::string::npos) << s;
  EXPECT_NE(s.find("the program needs at least 80 by 25."), std::string::npos) << s;
  EXPECT_EQ(s.find("This program will install"), std::string::npos) << "no cut-off box\n" << s;

  keys("Enter");  // waits: the intro box is still to be answered afterwards
  tmux("resize-window -t " + session_ + " -x 80 -y 24");
  s = waitFor("80 by 24");
  EXPECT_NE(s.find("This screen is 80 by 24 characters;"), std::string::npos) << s;

  tmux("resize-window -t " + session_ + " -x 80 -y 25");
  s = expectScreen("This program will install the necessary");
  EXPECT_NE(s.find("F10 Menu  Alt-X Exit  Alt-F3 Close"), std::string::npos) << s;

  keys("Enter");
  s = waitFor("Express Install");
  EXPECT_NE(s.find("│ Express Install"), std::string::npos) << s;
  keys("M-x");
  s = waitFor("INSTALL-ENDED-");
  EXPECT_NE(s.find("INSTALL-ENDED-0"), std::string::npos) << s;
}
