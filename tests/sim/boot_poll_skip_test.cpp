// The idle turns of a poll loop in boot mode: skipped only when nothing in
// them changes, and then with the PC's time, the registers, memory, the
// blocks run and the port accesses counted exactly as when every turn runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/boot_cpu_host.h"
#include "tests/support/case_names.h"

namespace sim {
namespace {

// xor ax,ax / mov ds,ax / mov dx,2F0h (a port nobody decodes), then the loop
// until the tick count reaches 3, then mov ah,2 / int 42h.
std::vector<uint8_t> pollUntilTick3(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> code = {0x31, 0xC0, 0x8E, 0xD8, 0xBA, 0xF0, 0x02};
  code.insert(code.end(), body.begin(), body.end());
  const std::vector<uint8_t> tail = {0x83, 0x3E, 0x6C, 0x04, 0x03};  // cmp word [046Ch],3
  code.insert(code.end(), tail.begin(), tail.end());
  const int back = -static_cast<int>(body.size() + tail.size() + 2);
  code.push_back(0x72);  // jb the loop
  code.push_back(static_cast<uint8_t>(back));
  for (uint8_t b : {0xB4, 0x02, 0xCD, 0x42}) code.push_back(b);
  return code;
}

struct LoopCase {
  std::string what;
  std::vector<uint8_t> body;  // after `in al,dx`
  bool idle;
};

struct Outcome {
  uint64_t nowNs = 0;
  uint64_t blocks = 0;
  uint64_t accesses = 0;
  uint16_t counter = 0;  // the word at 0000:0500
  RealModeRegisters registers;
  uint64_t turnsSkipped = 0;
};

struct BootLoop : BootCpu {
  Outcome runLoop(const LoopCase& c) {
    std::vector<uint8_t> body = {0xEC};  // in al,dx
    body.insert(body.end(), c.body.begin(), c.body.end());
    const FarCallResult r = run(kCodeSegment, pollUntilTick3(body));
    EXPECT_EQ(r.stop, CpuStop::serverStopped) << r;
    return Outcome{pc.clock().nowNs(), cpu.blocksRun(), pc.bus().accessCount(), pc.memory().read16(0x500), registers,
                   cpu.turnsSkipped()};
  }
};

class BootPollSkip : public ::testing::TestWithParam<LoopCase> {};

TEST_P(BootPollSkip, EndsAsWhenEveryTurnRuns) {
  BootLoop skipping, every;
  every.pc.setFastForward(false);
  const Outcome s = skipping.runLoop(GetParam());
  const Outcome e = every.runLoop(GetParam());
  EXPECT_EQ(s.nowNs, e.nowNs);
  EXPECT_EQ(s.blocks, e.blocks);
  EXPECT_EQ(s.accesses, e.accesses);
  EXPECT_EQ(s.counter, e.counter);
  EXPECT_EQ(s.registers, e.registers);
  EXPECT_GE(s.nowNs, Clock::nsForTicks(3));
  EXPECT_EQ(e.turnsSkipped, 0u);
  if (GetParam().idle) {
    EXPECT_GT(s.turnsSkipped, 1000u);
  } else {
    EXPECT_EQ(s.turnsSkipped, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, BootPollSkip,
                         ::testing::Values(LoopCase{"reads a port", {}, true},
                                           LoopCase{"stores what is there", {0x50, 0x5B}, true},  // push ax / pop bx
                                           LoopCase{"counts in memory", {0xFF, 0x06, 0x00, 0x05}, false},  // inc word [0500h]
                                           LoopCase{"counts in a register", {0x41}, false}),  // inc cx
                         test_support::namedBy(&LoopCase::what));

}  // namespace
}  // namespace sim
