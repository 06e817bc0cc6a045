// The emulated real-mode processor on the simulated PC: a far call that
// returns, ports reaching the ISA bus, the DOS console, the tick count
// costing virtual time, the 1 MiB wrap, and stops that say what went wrong.
#include <gtest/gtest.h>

#include <vector>

#include "sim/pc/pc.h"
#include "sim/cpu/realmode_cpu.h"

namespace sim {
namespace {

constexpr uint16_t kCodeSegment = 0x1000;

class RecordingPort : public IoDevice {
 public:
  uint8_t ioRead(Port) override { return 0x5C; }
  void ioWrite(Port port, uint8_t value) override { writes.push_back({port, value}); }
  std::vector<std::pair<Port, uint8_t>> writes;
};

class RealModeCpuTest : public ::testing::Test {
 protected:
  // Puts the code at 1000:0000 and calls it far.
  FarCallResult run(const std::vector<uint8_t>& code) {
    pc.memory().writeBlock(linearAddress(kCodeSegment, 0), code.data(), code.size());
    cpu.codeChanged(linearAddress(kCodeSegment, 0), static_cast<uint32_t>(code.size()));
    return cpu.farCall(kCodeSegment, 0, registers);
  }

  Pc pc;
  RealModeCpu cpu{pc};
  RealModeRegisters registers;
};

TEST_F(RealModeCpuTest, OutAndInReachTheBus) {
  RecordingPort device;
  pc.bus().attach(0x300, 4, &device);
  // mov dx,300h / mov al,42h / out dx,al / in al,dx / retf
  FarCallResult r = run({0xBA, 0x00, 0x03, 0xB0, 0x42, 0xEE, 0xEC, 0xCB});
  ASSERT_TRUE(r.ok()) << r;
  ASSERT_EQ(device.writes.size(), 1u);
  EXPECT_EQ(device.writes[0].first, 0x300);
  EXPECT_EQ(device.writes[0].second, 0x42);
  EXPECT_EQ(registers.eax & 0xFF, 0x5Cu);
  EXPECT_EQ(registers.esp, 0xFFF0u) << "the far return took its address off the stack";
}

TEST_F(RealModeCpuTest, DosDisplayCharacterGoesToTheConsole) {
  // mov ah,2 / mov dl,'K' / int 21h / retf
  FarCallResult r = run({0xB4, 0x02, 0xB2, 'K', 0xCD, 0x21, 0xCB});
  ASSERT_TRUE(r.ok()) << r;
  EXPECT_EQ(pc.console(), "K");
  EXPECT_EQ(registers.eax & 0xFF, static_cast<uint32_t>('K')) << "DOS returns the character in AL";
}

TEST_F(RealModeCpuTest, EachReadOfTheTickCountCostsTimeAsOnTheHost) {
  pc.setTickReadCostNs(1000000);
  pc.clock().setTicksOfDay(0x1234);
  const uint64_t before = pc.clock().nowNs();
  // mov ax,40h / mov es,ax / mov eax,es:[6Ch] (twice) / retf
  FarCallResult r = run({0xB8, 0x40, 0x00, 0x8E, 0xC0, 0x26, 0x66, 0xA1, 0x6C, 0x00, 0x26, 0x66, 0xA1, 0x6C, 0x00, 0xCB});
  ASSERT_TRUE(r.ok()) << r;
  EXPECT_EQ(registers.eax, 0x1234u);
  EXPECT_EQ(pc.clock().nowNs() - before, 2000000u) << "two reads of 0040:006C";
}

TEST_F(RealModeCpuTest, AddressesPastTheMegabyteWrapToItsStart) {
  pc.memory().write8(0x00010, 0xA7);
  // mov ax,FFFFh / mov es,ax / mov al,es:[0020h] / retf
  FarCallResult r = run({0xB8, 0xFF, 0xFF, 0x8E, 0xC0, 0x26, 0xA0, 0x20, 0x00, 0xCB});
  ASSERT_TRUE(r.ok()) << r;
  EXPECT_EQ(registers.eax & 0xFF, 0xA7u);
}

TEST_F(RealModeCpuTest, StopsSayWhatWentWrong) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    CpuStop stop;
    const char* detail;
  } const cases[] = {
      {"an interrupt nobody serves", {0xB4, 0x30, 0xCD, 0x13, 0xCB}, CpuStop::unhandledInterrupt, "int 13h with AX=3000"},
      {"another DOS function", {0xB4, 0x09, 0xCD, 0x21, 0xCB}, CpuStop::unhandledInterrupt, "int 21h with AX=0900"},
      {"HLT", {0xF4, 0xCB}, CpuStop::halted, "at 1000:0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registers = RealModeRegisters{};
    FarCallResult r = run(c.code);
    EXPECT_EQ(cpuStopName(r.stop), std::string(cpuStopName(c.stop))) << r;
    EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r;
  }
}

TEST_F(RealModeCpuTest, AnInvalidInstructionStopsWhereItIs) {
  FarCallResult r = run({0x0F, 0xFF, 0xCB});  // no such opcode
  EXPECT_EQ(cpuStopName(r.stop), std::string(cpuStopName(CpuStop::invalidInstruction))) << r;
  EXPECT_NE(r.detail.find("at 1000:0000"), std::string::npos) << r;
}

TEST_F(RealModeCpuTest, TheWatchdogEndsACallThatNeverReturns) {
  cpu.setWatchdogMs(100);
  FarCallResult r = run({0xEB, 0xFE});  // jmp $
  EXPECT_EQ(cpuStopName(r.stop), std::string(cpuStopName(CpuStop::watchdog))) << r;
}

}  // namespace
}  // namespace sim
