// The real `install` program in a terminal: started in tmux on a copy of
// the demo PC, the screen read back with capture-pane, keys sent to it.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace installtest {

namespace fs = std::filesystem;

inline std::string run(const std::string& command) {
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
    char pattern[] = "/tmp/shell-tmux-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::copy(fs::path(CDROM_SOURCE_DIR) / "install/demo", root_ / "pc", fs::copy_options::recursive);
    session_ = "install-test-" + std::to_string(getpid());
    // A private server socket, so that no user session is touched.
    tmux_ = "tmux -L " + session_ + " ";
  }
  void TearDown() override {
    run(tmux_ + "kill-server 2>/dev/null");
    fs::remove_all(root_);
  }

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

  // The installer on the demo PC in a terminal of that size; once it ends,
  // the terminal shows INSTALL-ENDED- and its exit code.
  void startInstaller(int width, int height) {
    const std::string command = program_.string() + " --pc " + (root_ / "pc/pc.toml").string() +
                                "; echo INSTALL-ENDED-$?; sleep 30";
    ASSERT_EQ(system((tmux_ + "new-session -d -s " + session_ + " -x " + std::to_string(width) + " -y " +
                      std::to_string(height) + " '" + command + "'")
                         .c_str()),
              0);
  }

  fs::path program_;
  fs::path root_;
  std::string session_;
  std::string tmux_;
};

}  // namespace installtest
