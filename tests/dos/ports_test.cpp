// The ISA ports as the installer reaches them: the cards of the description
// on the bus, with their aliases, and the delay moving the PC's time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/delay.h"
#include "dos/ports.h"
#include "sim/devices/machine.h"
#include "sim/pc/clock.h"
#include "sim/pc/isa_bus.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

class Ports : public ::testing::Test {
 protected:
  void SetUp() override { dos::setDelaySleeps(false); }
  void TearDown() override { dos::setDelaySleeps(true); }
  TempPc pc;
};

TEST_F(Ports, NothingAnswersWithoutACard) {
  pc.boot("");
  for (uint16_t port : {0x200, 0x300, 0x301, 0x340, 0xFFFF}) EXPECT_EQ(dos::inportb(port), 0xFF) << port;
}

TEST_F(Ports, EachCardAnswersWhereTheDescriptionPutsIt) {
  pc.boot("[card]\nport = 0x340\n[[cards]]\nport = 0x300\nmode = \"P1\"\n[[cards]]\nport = 0x2A0\n"
          "address_bits = 16\n");
  ASSERT_EQ(pc.machine().pc().cardCount(), 3u);
  EXPECT_EQ(dos::inportb(0x341), 0xDE) << "direct access: the status register at base + 1";
  EXPECT_EQ(dos::inportb(0x301), 0xFF) << "indexed access decodes no base + 1";
  dos::outportb(0x303, 0x02);
  EXPECT_EQ(dos::inportb(0x300), 0xDE) << "the status register through the window";
  EXPECT_EQ(dos::inportb(0x2A1), 0xDE);
}

TEST_F(Ports, EachCardsDrqGoesToTheChannelItIsJumperedToUnlessAnEarlierCardHoldsIt) {
  pc.boot("[card]\nport = 0x340\ndma = 1\n[[cards]]\nport = 0x300\ndma = 5\n[[cards]]\nport = 0x2A0\ndma = 1\n");
  sim::Machine& m = pc.machine().pc();
  ASSERT_EQ(m.cardCount(), 3u);
  EXPECT_TRUE(m.dmaWired(0));
  EXPECT_TRUE(m.dmaWired(1));
  EXPECT_FALSE(m.dmaWired(2)) << "two cards cannot share one DRQ line";
  dos::outportb(0x83, 0x12);
  EXPECT_EQ(dos::inportb(0x83), 0x12) << "the DMA controllers' page registers are on the installer's bus";
}

TEST_F(Ports, TenAddressLinesAnswerAtEveryAlias) {
  pc.boot("[card]\nport = 0x340\n[[cards]]\nport = 0x2A0\naddress_bits = 16\n");
  for (uint16_t alias : {0x741, 0xB41, 0xF41, 0x1341, 0xFF41}) EXPECT_EQ(dos::inportb(alias), 0xDE) << alias;
  for (uint16_t alias : {0x6A1, 0xAA1, 0x12A1}) EXPECT_EQ(dos::inportb(alias), 0xFF) << alias;
}

TEST_F(Ports, TheDelayIsTimeTheDriveSeesPass) {
  pc.boot("[card]\nport = 0x300\n");
  const uint64_t before = pc.machine().clock().nowNs();
  dos::outportb(0x300, 0x20);
  EXPECT_EQ(dos::inportb(0x301) & 0x04, 0x04) << "the drive has not answered yet";
  dos::delay(200);
  EXPECT_GE(pc.machine().clock().nowNs() - before, 200'000'000u);
  EXPECT_EQ(dos::inportb(0x300), 0x01) << "the command acknowledged";
}

TEST_F(Ports, ACardWithoutADriveAnswersOnlyForItself) {
  pc.boot("[card]\nport = 0x300\ndrive = false\n");
  EXPECT_EQ(dos::inportb(0x301), 0xDE);
  dos::outportb(0x300, 0x20);
  dos::delay(200);
  EXPECT_EQ(dos::inportb(0x300), 0xFF) << "no acknowledgement ever comes";
  EXPECT_EQ(dos::inportb(0x301), 0xDE);
}

TEST_F(Ports, AccessesCanBeTraced) {
  pc.boot("[card]\nport = 0x300\n");
  std::vector<std::string> trace;
  pc.machine().bus().setTrace([&](const sim::IoAccess& a) { trace.push_back(sim::formatAccess(a)); });
  dos::outportb(0x302, 0x08);
  (void)dos::inportb(0x301);
  pc.machine().bus().setTrace(nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"out 302 08", "in 301 DE"}));
}

}  // namespace
