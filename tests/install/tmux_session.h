// The real `install` program in a terminal: tmux runs it on a scratch copy
// of the bundled demo PC, keys are sent as a person types them and the
// screen is read back with capture-pane.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace install_test {

namespace fs = std::filesystem;

class TmuxDemoPc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::haveProgram("tmux")) << "tmux is missing: apt-get install -y tmux";
    program_ = fs::path(CDROM_BINARY_DIR) / "install/install";
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built (target install_program)";
    root_ = scratch_.path();
    fs::copy(fs::path(CDROM_SOURCE_DIR) / "install/demo", root_ / "pc", fs::copy_options::recursive);
    // The installer's waits (the "System Check" box stands a second) pass
    // in the PC's own time: the headless flow tests count them, and here
    // they would only make each run a second longer.
    const fs::path description = root_ / "pc/pc.toml";
    std::string text = fileText(description);
    const std::string dos_table = "[dos]\n";
    ASSERT_NE(text.find(dos_table), std::string::npos) << description;
    text.insert(text.find(dos_table) + dos_table.size(), "real_time_waits = false\n");
    writeText(description, text);
    // A private server socket for each test, so that no user session is
    // touched, and no test's server meets the last one's while it is still
    // shutting down.
    static int tests_run = 0;
    session_ = "install-flow-" + std::to_string(getpid()) + "-" + std::to_string(++tests_run);
    tmux_ = "tmux -L " + session_ + " ";
  }
  void TearDown() override {
    tmux("kill-server");
  }

  // The installer started as A:\INSTALL.EXE on the demo PC, in an 80 by 25
  // terminal (or one of the size given); when it ends the shell says so
  // with its exit status.
  // `redirect` follows the program on its command line (" 2>&1 | cat").
  void startInstaller(int width = 80, int height = 25, const std::string& redirect = "") {
    const std::string command = program_.string() + " --pc " + (root_ / "pc/pc.toml").string() + redirect +
                                "; echo INSTALL-ENDED-$?; sleep 60";
    const test_support::ProgramRun started = tmux("new-session -d -s " + session_ + " -x " + std::to_string(width) +
                                                  " -y " + std::to_string(height) + " " + test_support::quoted(command));
    ASSERT_EQ(started.exitStatus, 0) << started.err;
  }

  // A tmux command on the test's own server.
  test_support::ProgramRun tmux(const std::string& args) { return test_support::runProgram(tmux_ + args); }
  std::string screen() { return tmux("capture-pane -p -t " + session_).out; }
  // The screen once it shows `text` and has stopped changing (a box can be
  // caught half painted); what it showed last otherwise.
  std::string waitFor(const std::string& text) {
    std::string s, before;
    // Looked at every 20 ms, for up to 15 s.
    for (int i = 0; i < 750; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos && s == before) return s;
      before = s;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return s;
  }
  // Waits for `text`, failing the test with the screen when it never comes.
  std::string expectScreen(const std::string& text) {
    const std::string s = waitFor(text);
    EXPECT_NE(s.find(text), std::string::npos) << "waited for: " << text << "\n" << s;
    return s;
  }
  // tmux key names: Enter, Escape, Down, PageDown, M-x, or plain text.
  void keys(const std::string& k) { tmux("send-keys -t " + session_ + " " + k); }
  // The screen with its colours, as tmux shows it.
  std::string colouredScreen() { return tmux("capture-pane -e -p -t " + session_).out; }
  // A key sent, then the screen looked at until it shows the key's effect
  // (colours included). The program tells a lone Escape from the first byte
  // of a key's sequence by the pause after it, so a person's next key never
  // follows it at once, and neither may the test's.
  void keyAndItsEffect(const std::string& k) {
    const std::string before = colouredScreen();
    keys(k);
    for (int i = 0; i < 750 && colouredScreen() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void type(const std::string& text) { tmux("send-keys -l -t " + session_ + " " + test_support::quoted(text)); }

  fs::path hdd() const { return root_ / "pc/hdd"; }
  fs::path floppy() const { return root_ / "pc/floppy"; }
  static std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  fs::path program_;
  test_support::ScratchFolder scratch_{"install-tmux"};
  fs::path root_;
  std::string session_;
  std::string tmux_;
};

}  // namespace install_test
