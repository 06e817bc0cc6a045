// The processor in boot mode: interrupts through the vector table, the
// BIOS stubs served by the host with the flags it leaves, the first page as
// plain RAM, time that moves with execution, and the limits of a run.
#include <gtest/gtest.h>

#include "tests/sim/boot_cpu_host.h"

namespace sim {
namespace {

struct RealModeBootTest : ::testing::Test, BootCpu {};

TEST_F(RealModeBootTest, HostServiceReturnsItsFlagsAndRegisters) {
  // mov ah,1 / int 42h / sbb bx,bx / mov ah,2 / int 42h
  FarCallResult r = run(kCodeSegment, {0xB4, 0x01, 0xCD, 0x42, 0x19, 0xDB, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(registers.eax & 0xFF, 0x55u);
  EXPECT_EQ(registers.ebx & 0xFFFF, 0xFFFFu) << "the carry the service set reached the caller";
  EXPECT_EQ(server.calls, 2);
  // Stopped in the stub, at its INT: a second run calls the service again.
  EXPECT_EQ(cs, kBiosSegment);
  EXPECT_EQ(ip, kBiosStubOffset + 0x42 * kBiosStubBytes);
}

TEST_F(RealModeBootTest, UnsupportedCallAnswersCarryAndAh86) {
  // mov ah,7 / int 42h / mov ah,2... : AH is 86h after the call, so stop via a second int
  FarCallResult r = run(kCodeSegment, {0xB4, 0x07, 0xCD, 0x42, 0x9C, 0x5A, 0x89, 0xC1, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ((registers.ecx >> 8) & 0xFF, 0x86u);
  EXPECT_EQ(registers.edx & kCarry, kCarry);
}

TEST_F(RealModeBootTest, InterruptGoesThroughTheProgramsOwnVector) {
  // A handler at 0060:0000 (the first page is RAM): mov ax,1234h / iret.
  const std::vector<uint8_t> handler = {0xB8, 0x34, 0x12, 0xCF};
  pc.memory().writeBlock(linearAddress(0x0060, 0), handler.data(), handler.size());
  cpu.codeChanged(linearAddress(0x0060, 0), 4);
  pc.memory().write16(0x60 * 4, 0x0000);
  pc.memory().write16(0x60 * 4 + 2, 0x0060);
  // int 60h / mov bx,ax / mov ah,2 / int 42h
  FarCallResult r = run(kCodeSegment, {0xCD, 0x60, 0x89, 0xC3, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(registers.ebx & 0xFFFF, 0x1234u);
  EXPECT_EQ(registers.esp & 0xFFFF, 0xFFF0u - 6) << "IRET took back what int 60h pushed; int 42h's frame stays";
}

TEST_F(RealModeBootTest, ChainedCallToTheOldVectorReachesTheHost) {
  // pushf / call far [0000:0108] (vector 42h) / mov ah,2 / int 42h, with AH=1 first.
  FarCallResult r = run(kCodeSegment, {0xB4, 0x01, 0x31, 0xDB, 0x8E, 0xDB, 0x9C, 0xFF, 0x1E, 0x08, 0x01, 0x19, 0xC9,
                                       0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(registers.eax & 0xFF, 0x55u);
  EXPECT_EQ(registers.ecx & 0xFFFF, 0xFFFFu);
}

TEST_F(RealModeBootTest, TickCountMovesWhileCodeRuns) {
  // Wait for the count at 0040:006C to pass 2: xor ax,ax / mov ds,ax /
  // l: cmp word [46Ch],2 / jb l / mov ah,2 / int 42h
  FarCallResult r = run(kCodeSegment, {0x31, 0xC0, 0x8E, 0xD8, 0x83, 0x3E, 0x6C, 0x04, 0x02, 0x72, 0xF9, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_GE(pc.clock().nowNs(), Clock::nsForTicks(2));
  EXPECT_LT(pc.clock().nowNs(), Clock::nsForTicks(3));
  EXPECT_GT(cpu.blocksRun(), 0u);
}

TEST_F(RealModeBootTest, VirtualTimeLimitStopsALoop) {
  FarCallResult r = run(kCodeSegment, {0xEB, 0xFE}, BootRunLimits{50'000'000, 0});  // jmp $
  EXPECT_EQ(r.stop, CpuStop::timeLimit) << r;
  EXPECT_GE(pc.clock().nowNs(), 50'000'000u);
}

TEST_F(RealModeBootTest, WallClockWatchdogStopsALoopThatCostsNoTime) {
  cpu.setBlockCost(0, 0);
  FarCallResult r = run(kCodeSegment, {0xEB, 0xFE}, BootRunLimits{0, 50});
  EXPECT_EQ(r.stop, CpuStop::watchdog) << r;
}

TEST_F(RealModeBootTest, HaltWithInterruptsOnWaitsForTheNextTick) {
  // hlt / mov ah,2 / int 42h
  FarCallResult r = run(kCodeSegment, {0xF4, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_GE(pc.clock().nowNs(), Clock::nsForTicks(1));
}

TEST_F(RealModeBootTest, HaltWithInterruptsOffStopsTheRun) {
  FarCallResult r = run(kCodeSegment, {0xFA, 0xF4});  // cli / hlt
  EXPECT_EQ(r.stop, CpuStop::halted) << r;
}

TEST_F(RealModeBootTest, FarCallIsRefusedInBootMode) {
  RealModeRegisters r;
  FarCallResult result = cpu.farCall(kCodeSegment, 0, r);
  EXPECT_EQ(result.stop, CpuStop::emulatorError) << result;
}

}  // namespace
}  // namespace sim
