// The built dos-boot at a terminal, as a person types at its DOS prompt: the
// line edited as DOS edits it (Backspace, the template keys F1 and F3,
// Escape), the cursor keys doing nothing to the command or the exit code.
#include <gtest/gtest.h>

#include <string>

#include "boot_pc.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux_terminal.h"

namespace {

using boottest::BootPc;

class DosBootTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::haveProgram("tmux")) GTEST_SKIP() << "tmux is missing: apt-get install -y tmux";
    if (!boottest::haveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is not installed";
    pc_.config({boottest::kDriverLine});
    pc_.autoexec({"@ECHO OFF", boottest::kExtensionLine});
    pc_.writeDescription();
    const std::string image = pc_.disc({{"README.TXT", "Hello from the disc.\r\n"}});
    const std::string command = std::string(CDROM_BINARY_DIR) + "/tools/dos-boot --pc " +
                                test_support::quoted(pc_.description()) + " --disc " + test_support::quoted(image) +
                                "; echo DOS-BOOT-ENDED-$?; sleep 60";
    ASSERT_EQ(terminal_.startInTerminal(command, 80, 25).exitStatus, 0);
    terminal_.expectScreen("D:\\>");
  }
  BootPc pc_;
  test_support::TmuxTerminal terminal_{"dos-boot-terminal"};
};

TEST_F(DosBootTerminal, CursorKeysDoNothingAndTheRunStillEndsWell) {
  terminal_.keys("Up Down Left Right Home");
  terminal_.type("type readme.txx");
  terminal_.keys("BSpace");
  terminal_.type("t");
  terminal_.keys("Enter");
  std::string s = terminal_.expectScreen("Hello from the disc.");
  EXPECT_NE(s.find("D:\\>type readme.txt\nHello from the disc."), std::string::npos) << s;
  EXPECT_EQ(s.find("^["), std::string::npos) << s;
  EXPECT_EQ(s.find("Bad command"), std::string::npos) << s;
  terminal_.keys("C-d");
  s = terminal_.expectScreen("DOS-BOOT-ENDED-");
  EXPECT_NE(s.find("D:\\>\nDOS-BOOT-ENDED-0"), std::string::npos) << s;
}

TEST_F(DosBootTerminal, TheTemplateKeysBringBackTheLineBeforeAndEscapeDropsOne) {
  terminal_.type("type readme.txt");
  terminal_.keys("Enter");
  terminal_.expectScreen("Hello from the disc.");
  // F1 twice gives "ty"; F3 the rest of the line before.
  terminal_.keys("F1 F1 F3 Enter");
  terminal_.type("dir nowhere");
  terminal_.keyAndItsEffect("Escape");
  terminal_.keys("C-d");
  const std::string s = terminal_.expectScreen("DOS-BOOT-ENDED-");
  size_t first = s.find("D:\\>type readme.txt\nHello from the disc.");
  ASSERT_NE(first, std::string::npos) << s;
  EXPECT_NE(s.find("D:\\>type readme.txt\nHello from the disc.", first + 1), std::string::npos) << s;
  EXPECT_NE(s.find("D:\\>dir nowhere\\\n"), std::string::npos) << s;
  EXPECT_NE(s.find("DOS-BOOT-ENDED-0"), std::string::npos) << "the dropped line was never run\n" << s;
}

}  // namespace
