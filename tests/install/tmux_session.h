// The real `install` program in a terminal: tmux runs it on a scratch copy
// of the demo PC with the built distribution disk, keys are sent as a person types them and the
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

#include "tests/support/demo_pc.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tmux_terminal.h"

namespace install_test {

namespace fs = std::filesystem;

class TmuxDemoPc : public ::testing::Test, protected test_support::TmuxTerminal {
 protected:
  TmuxDemoPc() : TmuxTerminal("install-flow") {}
  void SetUp() override {
    ASSERT_TRUE(test_support::haveProgram("tmux")) << "tmux is missing: apt-get install -y tmux";
    program_ = fs::path(CDROM_BINARY_DIR) / "install/install";
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built (target install_program)";
    root_ = scratch_.path();
    test_support::copyDemoPc(root_ / "pc");
    // The installer's waits (the "System Check" box stands a second) pass
    // in the PC's own time: the headless flow tests count them, and here
    // they would only make each run a second longer.
    const fs::path description = root_ / "pc/pc.toml";
    std::string text = fileText(description);
    const std::string dos_table = "[dos]\n";
    ASSERT_NE(text.find(dos_table), std::string::npos) << description;
    text.insert(text.find(dos_table) + dos_table.size(), "real_time_waits = false\n");
    writeText(description, text);
  }
  // The terminal goes before the scratch copy of the PC its program uses.
  void TearDown() override { tmux("kill-server"); }

  // The installer started as A:\INSTALL.EXE on the demo PC, in an 80 by 25
  // terminal (or one of the size given); when it ends the shell says so
  // with its exit status.
  // `redirect` follows the program on its command line (" 2>&1 | cat").
  void startInstaller(int width = 80, int height = 25, const std::string& redirect = "") {
    const std::string command = program_.string() + " --pc " + (root_ / "pc/pc.toml").string() + redirect +
                                "; echo INSTALL-ENDED-$?; sleep 60";
    const test_support::ProgramRun started = startInTerminal(command, width, height);
    ASSERT_EQ(started.exitStatus, 0) << started.err;
  }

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
};

}  // namespace install_test
