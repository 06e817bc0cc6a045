// The installer and its terminal: the screen is the terminal it runs in
// even when its output goes into a pipe, and the text-mode message before
// the screen starts ends at any key, with an exit code that says nothing
// was installed.
#include <string>

#include "tmux_session.h"

namespace {

using install_test::TmuxDemoPc;

class TerminalInTmux : public TmuxDemoPc {};

TEST_F(TerminalInTmux, OutputIntoAPipeStillDrawsOnTheTerminalAtItsSize) {
  // The pipe ends in a file: what the program wrote to it must not reach
  // the terminal whenever the reading end gets round to it.
  const std::string piped = (root_ / "piped.txt").string();
  startInstaller(80, 25, " 2>&1 | cat > " + piped);
  std::string s = expectScreen("This program will install the necessary");
  EXPECT_EQ(s.find("This screen is 80 by 24"), std::string::npos) << s;
  keys("Enter");
  expectScreen("Express Install");
  keys("M-x");
  expectScreen("INSTALL-ENDED-");
  // The text-mode lines before the screen went into the pipe.
  EXPECT_NE(fileText(piped).find("Loading..."), std::string::npos) << fileText(piped);
}

TEST_F(TerminalInTmux, WithoutInstallDatAnyKeyEnds) {
  std::filesystem::remove(floppy() / "INSTALL.DAT");
  startInstaller();
  expectScreen("Hit any key to quit...");
  keys("x");
  const std::string s = expectScreen("INSTALL-ENDED-");
  // Nothing was installed; the shell's next line starts on a line of its own.
  EXPECT_NE(s.find("*****\nINSTALL-ENDED-1"), std::string::npos) << s;
}

}  // namespace
