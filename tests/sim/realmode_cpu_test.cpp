// The emulated real-mode processor on the simulated PC: a far call that
// returns, ports reaching the ISA bus, the DOS console, the tick count
// costing virtual time, the 1 MiB wrap, and stops that say what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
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

// Answers 01h, 02h, 03h, ... one byte per read.
class CountingPort : public IoDevice {
 public:
  uint8_t ioRead(Port) override { return static_cast<uint8_t>(++reads); }
  void ioWrite(Port, uint8_t) override {}
  uint32_t reads = 0;
};

class RealModeCpuTest : public ::testing::Test {
 protected:
  // Puts the code at 1000:0000 and calls it far.
  FarCallResult run(const std::vector<uint8_t>& code) {
    pc.memory().writeBlock(linearAddress(kCodeSegment, 0), code.data(), code.size());
    cpu.codeChanged(linearAddress(kCodeSegment, 0), static_cast<uint32_t>(code.size()));
    return cpu.farCall(kCodeSegment, 0, registers);
  }

  std::unique_ptr<Pc> held = std::make_unique<Pc>();  // the megabyte on the heap, for the parameterised tests
  Pc& pc = *held;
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

// `rep insb` as the processor runs it, served as one block of the bus.
struct BlockInputCase {
  const char* name;
  std::vector<uint8_t> code;  // at 1000:0000, ending in retf
  uint16_t di, cx;
  bool down;                  // direction flag set
  std::vector<uint16_t> stored_at;  // offsets in 2000h that receive 01h, 02h, ... in turn
  uint16_t di_after;
  std::vector<std::string> trace;
};
void PrintTo(const BlockInputCase& c, std::ostream* out) { *out << c.name; }

constexpr uint8_t kRepInsb[] = {0xF3, 0x6C};

std::vector<uint8_t> code(std::initializer_list<uint8_t> before) {
  std::vector<uint8_t> c(before);
  c.insert(c.end(), std::begin(kRepInsb), std::end(kRepInsb));
  c.push_back(0xCB);  // retf
  return c;
}

std::vector<uint16_t> offsets(uint16_t from, uint32_t n, bool down = false) {
  std::vector<uint16_t> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(static_cast<uint16_t>(down ? from - i : from + i));
  return out;
}

class BlockInput : public RealModeCpuTest, public ::testing::WithParamInterface<BlockInputCase> {};

TEST_P(BlockInput, StoresAsTheProcessorDoesInOneBusBlock) {
  const BlockInputCase& c = GetParam();
  CountingPort device;
  pc.bus().attach(0x300, 4, &device);
  std::vector<std::string> trace;
  pc.bus().setTrace([&](const IoAccess& a) { trace.push_back(formatAccess(a)); });
  constexpr uint16_t kSegment = 0x2000;
  pc.memory().writeBlock(linearAddress(kSegment, 0), std::vector<uint8_t>(0x10000, 0xEE).data(), 0x10000);
  pc.memory().write8(linearAddress(kSegment + 0x1000, 0), 0xEE);
  registers.es = kSegment;
  registers.edi = 0xABCD0000u | c.di;
  registers.ecx = 0x12340000u | c.cx;
  registers.edx = 0x300;
  if (c.down) registers.eflags |= 0x400;
  const uint64_t before = pc.clock().nowNs();

  FarCallResult r = run(c.code);
  ASSERT_TRUE(r.ok()) << r;
  EXPECT_EQ(trace, c.trace);
  const uint32_t block_reads = static_cast<uint32_t>(c.stored_at.size());
  EXPECT_EQ(device.reads, c.trace.size() > 1 ? block_reads + 1 : block_reads);
  EXPECT_EQ(pc.clock().nowNs() - before, device.reads * pc.bus().accessCostNs()) << "one bus cycle a byte";
  EXPECT_EQ(registers.edi, 0xABCD0000u | c.di_after) << "DI stepped, its upper half kept";
  EXPECT_EQ(registers.ecx, 0x12340000u) << "CX counted down to 0";
  std::vector<uint8_t> expected(0x10000, 0xEE);
  uint32_t next = device.reads - block_reads;
  for (uint16_t at : c.stored_at) expected[at] = static_cast<uint8_t>(++next);
  std::vector<uint8_t> segment(0x10000);
  pc.memory().readBlock(linearAddress(kSegment, 0), segment.data(), segment.size());
  for (uint32_t i = 0; i < 0x10000; ++i) ASSERT_EQ(segment[i], expected[i]) << "at 2000:" << std::hex << i;
  EXPECT_EQ(pc.memory().read8(linearAddress(kSegment + 0x1000, 0)), 0xEE) << "nothing past the segment";
}

INSTANTIATE_TEST_SUITE_P(
    RepInsb, BlockInput,
    ::testing::Values(
        BlockInputCase{"AfterOtherCode", code({0x90}), 0x0100, 0x800, false, offsets(0x0100, 0x800), 0x0900,
                       {"insb 300 x2048"}},
        BlockInputCase{"AsAJumpTarget", code({0xEB, 0x00}), 0x0100, 0x800, false, offsets(0x0100, 0x800), 0x0900,
                       {"insb 300 x2048"}},
        BlockInputCase{"EndingAtTheSegmentsEnd", code({0x90}), 0xFF00, 0x100, false, offsets(0xFF00, 0x100), 0x0000,
                       {"insb 300 x256"}},
        BlockInputCase{"WrappingInsideTheSegment", code({0x90}), 0xFFF0, 0x20, false, offsets(0xFFF0, 0x20), 0x0010,
                       {"insb 300 x32"}},
        BlockInputCase{"OfOneByte", code({0x90}), 0x0100, 1, false, offsets(0x0100, 1), 0x0101, {"insb 300 x1"}},
        BlockInputCase{"OfNoBytes", code({0x90}), 0x0100, 0, false, {}, 0x0100, {}},
        BlockInputCase{"WithTheDirectionFlagSet", code({0x90}), 0x0005, 0x10, true, offsets(0x0005, 0x10, true),
                       0xFFF5, {"insb 300 x16"}},
        BlockInputCase{"AfterAPlainIn", code({0xEC}), 0x0100, 0x10, false, offsets(0x0100, 0x10), 0x0110,
                       {"in 300 01", "insb 300 x16"}}),
    [](const ::testing::TestParamInfo<BlockInputCase>& info) { return std::string(info.param.name); });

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

// jmp dword +FFFAh (to EIP 10000h, which no real-mode processor would run),
// and there an int 13h.
std::vector<uint8_t> codePastTheSegment() {
  std::vector<uint8_t> code(0x10002, 0x90);
  const uint8_t jump[] = {0x66, 0xE9, 0xFA, 0xFF, 0x00, 0x00};
  std::copy(std::begin(jump), std::end(jump), code.begin());
  code[0x10000] = 0xCD;
  code[0x10001] = 0x13;
  return code;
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
      {"a 32-bit jump out of the segment", codePastTheSegment(), CpuStop::unhandledInterrupt,
       "at 1000:00010002 (past the end of its 64 KB segment)"},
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
