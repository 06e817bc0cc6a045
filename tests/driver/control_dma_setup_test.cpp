// A DMA channel no card can be jumpered to leaves the driver on programmed
// I/O. (Each channel /X: accepts is read through, on both builds, in
// read_dma_test.cpp.)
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
