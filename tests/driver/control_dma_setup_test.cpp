// The DMA channel tables initialisation fills from the /X: switch.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "driver/control/dma_setup.h"
#include "driver/control/port_protocol.h"

namespace controltest {
namespace {

using namespace driver;

// No card: nothing answers at its ports, so every access shows up as
// made and nothing the drive could do blurs it.
class ControlDmaSetupTest : public ControlTest {
 protected:
  void SetUp() override { start(withoutCard()); }
};

TEST_F(ControlDmaSetupTest, EachChannelGetsThePcAtPortsAndItsValues) {
  struct Case {
    uint8_t channel;
    std::vector<uint8_t> ports;   // address, count, command, status, mask, mode, flip-flop, page
    std::vector<uint8_t> values;  // mode, unmask, mask, terminal-count bit
    uint8_t control;
  };
  const Case cases[] = {
      {0, {0x00, 0x01, 0x08, 0x08, 0x0A, 0x0B, 0x0C, 0x87}, {0x44, 0, 4, 0x01}, 0x00},
      {1, {0x02, 0x03, 0x08, 0x08, 0x0A, 0x0B, 0x0C, 0x83}, {0x45, 1, 5, 0x02}, 0x00},
      {2, {0x04, 0x05, 0x08, 0x08, 0x0A, 0x0B, 0x0C, 0x81}, {0x46, 2, 6, 0x04}, 0x00},
      {3, {0x06, 0x07, 0x08, 0x08, 0x0A, 0x0B, 0x0C, 0x82}, {0x47, 3, 7, 0x08}, 0x00},
      {5, {0xC4, 0xC6, 0xD0, 0xD0, 0xD4, 0xD6, 0xD8, 0x8B}, {0x45, 1, 5, 0x02}, 0x01},
      {6, {0xC8, 0xCA, 0xD0, 0xD0, 0xD4, 0xD6, 0xD8, 0x89}, {0x46, 2, 6, 0x04}, 0x01},
      {7, {0xCC, 0xCE, 0xD0, 0xD0, 0xD4, 0xD6, 0xD8, 0x8A}, {0x47, 3, 7, 0x08}, 0x01},
  };
  for (const Case& c : cases) {
    driver().activate();
    block().dmaEnabled = 0;

    ASSERT_TRUE(configureDma(c.channel)) << "channel " << int(c.channel);

    const DriveControlBlock& b = block();
    EXPECT_EQ(hexBytes({b.dmaPorts, b.dmaPorts + 8}), hexBytes(c.ports)) << "channel " << int(c.channel);
    EXPECT_EQ(hexBytes({b.dmaValues, b.dmaValues + 4}), hexBytes(c.values)) << "channel " << int(c.channel);
    EXPECT_EQ(b.dmaChannel, c.channel);
    EXPECT_EQ(b.dmaEnabled, 1);
    EXPECT_EQ(transferControlValue(), c.control) << "channel " << int(c.channel);
  }
}

TEST_F(ControlDmaSetupTest, CascadeChannelAndChannelsPastSevenChangeNothing) {
  for (uint8_t channel : {uint8_t{4}, uint8_t{8}, uint8_t{0xFF}}) {
    driver().activate();
    const DriveControlBlock before = block();

    EXPECT_FALSE(configureDma(channel)) << "channel " << int(channel);

    EXPECT_EQ(hexBytes({block().dmaPorts, block().dmaPorts + 8}), hexBytes({before.dmaPorts, before.dmaPorts + 8}));
    EXPECT_EQ(block().dmaChannel, 3);
    EXPECT_EQ(block().dmaEnabled, 0);
    EXPECT_EQ(transferControlValue(), card::control::kProgrammedIo);
  }
}

}  // namespace
}  // namespace controltest
