// The real `install` program in a terminal: started in tmux on a copy of
// the demo PC, the screen read back with capture-pane, the intro box
// answered and the program quit with Alt-X.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class TmuxInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(system("tmux -V >/dev/null 2>&1"), 0) << "tmux is missing: apt-get install -y tmux";
    program_ = fs::path(CDROM_BINARY_DIR) / "install/install";
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built (target install_program)";
    fs::copy(fs::path(CDROM_SOURCE_DIR) / "install/demo", root() / "pc", fs::copy_options::recursive);
    session_ = "install-test-" + std::to_string(getpid());
    // A private server socket, so that no user session is touched.
    tmux_ = "tmux -L " + session_ + " ";
  }
  void TearDown() override { run(tmux_ + "kill-server 2>/dev/null"); }

  const fs::path& root() const { return scratch_.path(); }

  std::string screen() { return run(tmux_ + "capture-pane -p -t " + session_); }

  // The screen once it shows `text`; what it showed last otherwise.
  std::string waitFor(const std::string& text) {
    std::string s;
    for (int i = 0; i < 100; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return s;
  }

  void keys(const std::string& k) { run(tmux_ + "send-keys -t " + session_ + " " + k); }

  fs::path program_;
  test_support::ScratchFolder scratch_{"shell-tmux"};
  std::string session_;
  std::string tmux_;
};

}  // namespace

TEST_F(TmuxInstall, IntroBoxAnsweredThenAltXQuits) {
  const std::string command = program_.string() + " --pc " + (root() / "pc/pc.toml").string() +
                              "; echo INSTALL-ENDED-$?; sleep 30";
  ASSERT_EQ(system((tmux_ + "new-session -d -s " + session_ + " -x 80 -y 25 '" + command + "'").c_str()), 0);

  std::string s = waitFor("This program will install the necessary");
  ASSERT_NE(s.find("This program will install the necessary"), std::string::npos) << s;
  EXPECT_NE(s.find(" ≡  Install  Options"), std::string::npos) << s;
  EXPECT_NE(s.find("F10 Menu  Alt-X Exit  Alt-F3 Close"), std::string::npos) << s;
  EXPECT_NE(s.find("╔"), std::string::npos) << "frame in its Unicode form\n" << s;
  // The status line's key texts in red on grey (palette entry 4, 0x74).
  const std::string coloured = run(tmux_ + "capture-pane -e -p -t " + session_);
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
