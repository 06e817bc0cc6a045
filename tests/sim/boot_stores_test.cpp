// Stores in boot mode, which the host makes: code written over runs as
// written the next time it is reached, and a store at the top of the
// megabyte wraps to its bottom, as on an AT with A20 off.
#include <gtest/gtest.h>

#include "tests/sim/boot_cpu_host.h"

namespace sim {
namespace {

struct BootStores : ::testing::Test, BootCpu {};

TEST_F(BootStores, CodeWrittenOverRunsAsWritten) {
  // call sub / mov bl,al / mov byte [cs:sub+1],2 / call sub / mov bh,al /
  // mov ah,2 / int 42h / sub: mov al,1 / ret
  FarCallResult r = run(kCodeSegment, {0xE8, 0x11, 0x00, 0x88, 0xC3, 0x2E, 0xC6, 0x06, 0x15, 0x00, 0x02, 0xE8, 0x06,
                                       0x00, 0x88, 0xC7, 0xB4, 0x02, 0xCD, 0x42, 0xB0, 0x01, 0xC3});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(registers.ebx & 0xFFFF, 0x0201u) << "the second call ran the new immediate";
}

TEST_F(BootStores, StoresAtTheTopOfTheMegabyteWrapToItsBottom) {
  // mov ax,0FFFFh / mov ds,ax / mov word [000Fh],1234h /
  // mov dword [0020h],89ABCDEFh / mov ah,2 / int 42h
  FarCallResult r = run(kCodeSegment, {0xB8, 0xFF, 0xFF, 0x8E, 0xD8, 0xC7, 0x06, 0x0F, 0x00, 0x34, 0x12, 0x66, 0xC7, 0x06,
                                       0x20, 0x00, 0xEF, 0xCD, 0xAB, 0x89, 0xB4, 0x02, 0xCD, 0x42});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(pc.memory().read8(0xFFFFF), 0x34u);
  EXPECT_EQ(pc.memory().read8(0x00000), 0x12u);
  EXPECT_EQ(pc.memory().read32(0x00010), 0x89ABCDEFu);
}

}  // namespace
}  // namespace sim
