// A real terminal for a program under test: tmux runs it on a private
// server of the test's own, keys are sent as a person types them and the
// screen is read back with capture-pane.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace test_support {

class TmuxTerminal {
 public:
  // A server socket for each terminal, so that no user session is touched,
  // and no test's server meets the last one's while it is still shutting
  // down.
  explicit TmuxTerminal(const std::string& name) {
    static int terminals = 0;
    session_ = name + "-" + std::to_string(getpid()) + "-" + std::to_string(++terminals);
    tmux_ = "tmux -L " + session_ + " ";
  }
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;
  ~TmuxTerminal() { tmux("kill-server"); }

  // `command` started for /bin/sh in a terminal of that size.
  ProgramRun startInTerminal(const std::string& command, int width, int height) {
    return tmux("new-session -d -s " + session_ + " -x " + std::to_string(width) + " -y " + std::to_string(height) +
                " " + quoted(command));
  }
  // A tmux command on the test's own server.
  ProgramRun tmux(const std::string& args) { return runProgram(tmux_ + args); }
  std::string screen() { return tmux("capture-pane -p -t " + session_).out; }
  // The scrollback, then the screen.
  std::string history() { return tmux("capture-pane -p -S - -t " + session_).out; }
  // The screen once it shows `text` and has stopped changing (a box can be
  // caught half painted); what it showed last otherwise.
  std::string waitFor(const std::string& text, int seconds = 15) {
    std::string s, before;
    // Looked at every 20 ms.
    for (int i = 0; i < seconds * 50; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos && s == before) return s;
      before = s;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return s;
  }
  // Waits for `text`, failing the test with the screen when it never comes.
  std::string expectScreen(const std::string& text, int seconds = 15) {
    const std::string s = waitFor(text, seconds);
    EXPECT_NE(s.find(text), std::string::npos) << "waited for: " << text << "\n" << s;
    return s;
  }
  // tmux key names: Enter, Escape, Down, PageDown, M-x, or plain text.
  void keys(const std::string& k) { tmux("send-keys -t " + session_ + " " + k); }
  // The screen with its colours, as tmux shows it.
  std::string colouredScreen() { return tmux("capture-pane -e -p -t " + session_).out; }
  // A key sent, then the screen looked at until it shows the key's effect
  // (colours included). A program tells a lone Escape from the first byte
  // of a key's sequence by the pause after it, so a person's next key never
  // follows it at once, and neither may the test's.
  void keyAndItsEffect(const std::string& k) {
    const std::string before = colouredScreen();
    keys(k);
    for (int i = 0; i < 750 && colouredScreen() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void type(const std::string& text) { tmux("send-keys -l -t " + session_ + " " + quoted(text)); }

 protected:
  std::string session_;  // the session keys go to and the screen is read from
  std::string tmux_;
};

}  // namespace test_support
