// What VEL001.SYS does to the program that calls it: every register and
// flag comes back as it was, the caller's stack is touched only for the
// flags word the interrupt stub saves, the requests run on the driver's own
// stack with room left for interrupt handlers, and after INIT the
// initialisation part can be overwritten by DOS without harm.
#include <gtest/gtest.h>

#include <functional>

#include "realmode_rig.h"

namespace drivertest {
namespace {

using hostplatform::FarPtr;

constexpr const char* kLine = "C:\\CDROM\\VEL001.SYS /D:KORVEX1 /V";
constexpr FarPtr kBuffer = {0x0000, 0x5000};

sim::RealModeRegisters distinctiveCaller(uint32_t eflags) {
  sim::RealModeRegisters r;
  r.eax = 0x11112222;
  r.ebx = 0x33334444;
  r.ecx = 0x55556666;
  r.edx = 0x77778888;
  r.esi = 0x9999AAAA;
  r.edi = 0xBBBBCCCC;
  r.ebp = 0xDDDDEEEE;
  r.esp = 0xA5A5FF00;  // high half set: only SP is DOS's
  r.ss = 0x7000;
  r.ds = 0x1234;
  r.es = 0x2345;
  r.fs = 0x3456;
  r.gs = 0x4567;
  r.eflags = eflags;
  return r;
}

class RealModeCaller : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RealModeCaller, RegistersAndFlagsComeBackAsTheyWere) {
  OnePc pc(withDataDisc(), DriverBuild::file);
  hostplatform::BinaryDriver& d = *pc.binary();
  d.callerRegisters() = distinctiveCaller(GetParam());
  struct Step {
    const char* what;
    std::function<void()> act;
  } const steps[] = {
      {"INIT", [&] { pc.client().init(kLine); }},
      {"READ LONG", [&] { pc.client().readLong(16, 2, kBuffer); }},
      {"IOCTL device status", [&] { pc.client().ioctlInput({0x06, 0, 0, 0, 0}); }},
      {"unknown command", [&] { pc.client().request(0x81); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();  // strategy, then interrupt
    EXPECT_EQ(d.registersAfterLastCall(), d.callerRegisters()) << "after the interrupt entry";
    d.strategy(hostplatform::kPacketAddress);
    sim::RealModeRegisters expected = d.callerRegisters();
    expected.es = hostplatform::kPacketAddress.segment;
    expected.ebx = (expected.ebx & 0xFFFF0000u) | hostplatform::kPacketAddress.offset;
    EXPECT_EQ(d.registersAfterLastCall(), expected) << "after the strategy entry";
  }
  EXPECT_TRUE(d.failedCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Flags, RealModeCaller,
                         ::testing::Values(0x0202u,            // interrupts on
                                           0x0002u,            // interrupts off
                                           0x0CD7u),           // DF, OF and every status flag set, interrupts off
                         [](const ::testing::TestParamInfo<uint32_t>& i) { return "eflags" + hexDigits(i.param); });

TEST(RealModeStack, TheCallersStackHoldsOnlyTheReturnAddressAndOneFlagsWord) {
  OnePc pc(withDataDisc(), DriverBuild::file);
  hostplatform::BinaryDriver& d = *pc.binary();
  const sim::RealModeRegisters caller = d.callerRegisters();
  const uint32_t top = sim::linearAddress(caller.ss, static_cast<uint16_t>(caller.esp));
  // The whole stack, down to the request packet below it.
  constexpr uint32_t kWatched =
      hostplatform::kCallerStackTop.offset - hostplatform::kPacketAddress.offset - hostplatform::kPacketBytes;
  auto fill = [&] {
    for (uint32_t i = 1; i <= kWatched; ++i) pc.memory().write8(top - i, 0x5A);
  };
  auto touchedBelowTheReturnAddress = [&] {
    uint32_t deepest = 0;
    for (uint32_t i = 5; i <= kWatched; ++i)
      if (pc.memory().read8(top - i) != 0x5A) deepest = i;
    return deepest;
  };
  fill();
  pc.client().init(kLine);
  EXPECT_LE(touchedBelowTheReturnAddress(), 6u) << "bytes below SP used by INIT";
  fill();
  EXPECT_EQ(hexDigits(pc.client().readLong(16, 4, kBuffer, hostplatform::Addressing::hsg, hostplatform::ReadMode::raw)),
            "0100");
  EXPECT_LE(touchedBelowTheReturnAddress(), 6u) << "bytes below SP used by READ LONG";
  EXPECT_TRUE(d.failedCalls().empty());
}

TEST(RealModeStack, TheDeepestRequestsLeaveRoomOnTheDriversStack) {
  OnePc pc(sim::MachineConfig{}, DriverBuild::file);
  pc.machine().insertDisc(sim::GeneratedDisc::mixedDisc(3000, 2, 4500));
  auto symbols = readDriverSymbols();
  ASSERT_TRUE(symbols.count("realmode_stack"));
  const DriverSymbol stack = symbols["realmode_stack"];
  const uint32_t base = sim::linearAddress(pc.driver().segment(), 0) + stack.offset;
  for (uint32_t i = 0; i < stack.size; ++i) pc.memory().write8(base + i, 0xA5);

  pc.client().init(kLine);
  auto ok = [](uint16_t status) { return (status & 0x8000) == 0; };
  EXPECT_TRUE(ok(pc.client().request(dosdev::cmdDeviceOpen)));
  EXPECT_TRUE(ok(pc.client().ioctlInput({0x0A, 0, 0, 0, 0, 0, 0}).status));        // audio disc information
  EXPECT_TRUE(ok(pc.client().ioctlInput({0x0B, 2, 0, 0, 0, 0, 0}).status));        // track 2
  EXPECT_TRUE(ok(pc.client().ioctlInput({0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).status));  // Q channel
  EXPECT_TRUE(ok(pc.client().readLong(16, 2, kBuffer, hostplatform::Addressing::hsg, hostplatform::ReadMode::raw)));
  EXPECT_TRUE(ok(pc.client().playAudio(3000 + 150, 300)));
  EXPECT_TRUE(ok(pc.client().stopAudio()));
  EXPECT_TRUE(ok(pc.client().seek(100)));

  uint32_t used = 0;
  for (uint32_t i = 0; i < stack.size; ++i) {
    if (pc.memory().read8(base + i) != 0xA5) {
      used = stack.size - i;
      break;
    }
  }
  constexpr uint32_t kRoomForInterrupts = 256;
  EXPECT_GT(used, 0u) << "the requests ran on the driver's stack";
  EXPECT_LE(used + kRoomForInterrupts, stack.size) << used << " of " << stack.size << " bytes used";
  RecordProperty("stack_bytes_used", static_cast<int>(used));
  EXPECT_TRUE(pc.binary()->failedCalls().empty());
}

TEST(RealModeBreak, TheInitialisationPartMayBeOverwrittenAfterInit) {
  OnePc pc(withDataDisc(), DriverBuild::file);
  hostplatform::InitAnswer a = pc.client().init(kLine);
  const uint32_t start = sim::linearAddress(a.breakAddress.segment, a.breakAddress.offset);
  const uint32_t end = sim::linearAddress(pc.driver().segment(), 0) + static_cast<uint32_t>(builtDriverFile().size());
  ASSERT_LT(start, end);
  // DOS hands the memory to the next driver; INT 3 everywhere would stop
  // the processor at once if any of it still ran.
  for (uint32_t at = start; at < end; ++at) pc.memory().write8(at, 0xCC);
  pc.binary()->cpu().codeChanged(start, end - start);

  EXPECT_EQ(hexDigits(pc.client().request(dosdev::cmdDeviceOpen)), "0100");
  EXPECT_EQ(hexDigits(pc.client().readLong(16, 1, kBuffer)), "0100");
  std::vector<uint8_t> want(2048), got(2048);
  sim::GeneratedDisc::userBytes(16 + 150, want.data());
  pc.memory().readBlock(sim::linearAddress(kBuffer.segment, kBuffer.offset), got.data(), got.size());
  EXPECT_TRUE(want == got);
  EXPECT_EQ(hexDigits(pc.client().ioctlInput({0x06, 0, 0, 0, 0}).status), "0100");
  EXPECT_EQ(hexDigits(pc.client().init(kLine).status), "8103") << "a later INIT does not reach the given-back code";
  for (const sim::FarCallResult& r : pc.binary()->failedCalls()) ADD_FAILURE() << r;
}

}  // namespace
}  // namespace drivertest
