// What DOS sees of the drive's states through VELCDX.COM under the real
// FreeDOS kernel: no disc, or a disc of audio only, is a critical error on
// the drive's letter (FreeCOM's "Error reading from drive D", Abort, Retry,
// Fail), and Fail returns to the prompt. Without DOS_BOOT_FLOPPY every case skips.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "velcdx_pc.h"

namespace cdexttest {
namespace {

struct StateCase {
  const char* name;
  bool disc;
  bool audio;
  const char* error;  // the critical error's words
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class VelcdxState : public ::testing::TestWithParam<StateCase> {
 protected:
  void SetUp() override {
    if (bootFloppy().empty()) GTEST_SKIP() << "DOS_BOOT_FLOPPY names no DOS boot floppy image";
  }
  VelcdxPc pc;
};

TEST_P(VelcdxState, IsACriticalErrorAndFailReturnsToThePrompt) {
  pc.withDisc = GetParam().disc;
  pc.audioDisc = GetParam().audio;
  // F answers the critical error's question; the line's Enter then reaches the prompt.
  const std::string screen = pc.boot({"TYPE D:\\README.TXT", "F", "ECHO back at the prompt"});
  EXPECT_TRUE(contains(screen, std::string("Error reading from drive D: data area: ") + GetParam().error + "\n\r(A)bort, (R)etry, (F)ail?"))
      << screen;
  EXPECT_TRUE(contains(screen, "C:\\>ECHO back at the prompt\r\nback at the prompt")) << screen;
}

INSTANTIATE_TEST_SUITE_P(States, VelcdxState,
                         ::testing::Values(StateCase{"NoDisc", false, false, "drive not ready"},
                                           StateCase{"AudioDisc", true, true, "drive not ready"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdexttest
