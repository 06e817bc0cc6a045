// The 8237 pair as the driver programs it: registers through the ports,
// data moved from a device on the channel into memory, terminal count in the
// status register.
#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <vector>

#include "sim/pc/dma_controller.h"
#include "sim/pc/dma_device.h"
#include "sim/pc/pc.h"

namespace {

// A device with a queue of bytes; DRQ while any remain and it is enabled.
class QueueDevice : public sim::DmaDevice {
 public:
  explicit QueueDevice(uint32_t count, uint8_t seed = 1) {
    for (uint32_t i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(seed + i * 3));
  }
  bool dmaRequest() const override { return ready && next_ < bytes_.size(); }
  uint16_t dmaRead(bool word) override {
    uint16_t v = bytes_[next_++];
    if (word) v |= static_cast<uint16_t>(bytes_[next_++] << 8);
    return v;
  }
  uint8_t byte(size_t i) const { return bytes_[i]; }
  size_t taken() const { return next_; }
  bool ready = true;

 private:
  std::vector<uint8_t> bytes_;
  size_t next_ = 0;
};

struct Ports {
  sim::Port page, address, count, status, singleMask, mode, flipFlop;
};
Ports portsOf(int channel) {
  if (channel < 4) {
    const sim::Port pages[4] = {0x87, 0x83, 0x81, 0x82};
    return {pages[channel], sim::Port(channel * 2), sim::Port(channel * 2 + 1), 0x08, 0x0A, 0x0B, 0x0C};
  }
  const sim::Port pages[4] = {0x8F, 0x8B, 0x89, 0x8A};
  int k = channel - 4;
  return {pages[k], sim::Port(0xC0 + k * 4), sim::Port(0xC2 + k * 4), 0xD0, 0xD4, 0xD6, 0xD8};
}

class DmaControllerTest : public ::testing::Test {
 protected:
  DmaControllerTest() : dma(pc.memory(), pc.clock()) { dma.attach(pc.bus()); }

  // Programs one block the way the driver does; `address` and `count` are
  // the register values (words on channels 5-7), count already minus one.
  void program(int channel, uint8_t page, uint16_t address, uint16_t countMinusOne) {
    Ports p = portsOf(channel);
    int k = channel & 3;
    pc.bus().out(p.flipFlop, 0);
    (void)pc.bus().in(p.status);
    pc.bus().out(p.status, 0x00);
    pc.bus().out(p.mode, static_cast<uint8_t>(0x44 + k));
    pc.bus().out(p.page, page);
    pc.bus().out(p.address, static_cast<uint8_t>(address));
    pc.bus().out(p.address, static_cast<uint8_t>(address >> 8));
    pc.bus().out(p.count, static_cast<uint8_t>(countMinusOne));
    pc.bus().out(p.count, static_cast<uint8_t>(countMinusOne >> 8));
  }
  void unmask(int channel) { pc.bus().out(portsOf(channel).singleMask, static_cast<uint8_t>(channel & 3)); }
  uint8_t status(int channel) { return pc.bus().in(portsOf(channel).status); }

  std::unique_ptr<sim::Pc> pcHeld = std::make_unique<sim::Pc>();  // the megabyte on the heap
  sim::Pc& pc = *pcHeld;
  sim::DmaController dma;
};

TEST_F(DmaControllerTest, EightBitBlockLandsInItsPageAndReachesTerminalCount) {
  QueueDevice device(0x800);
  dma.connect(1, &device);
  program(1, 0x01, 0xF800, 0x7FF);
  EXPECT_EQ(device.taken(), 0u) << "nothing moves while the channel is masked";
  unmask(1);
  for (uint32_t i = 0; i < 0x800; ++i) ASSERT_EQ(pc.memory().read8(0x1F800 + i), device.byte(i)) << "byte " << i;
  EXPECT_EQ(pc.memory().read8(0x20000), 0) << "the block ends at the page boundary";
  EXPECT_EQ(status(1) & 0x0F, 0x02) << "terminal count of channel 1";
  EXPECT_EQ(status(1) & 0x0F, 0x00) << "reading the status cleared it";
  EXPECT_TRUE(dma.channelState(1).masked) << "no auto-init: the channel masks itself";
}

TEST_F(DmaControllerTest, SixteenBitChannelCountsWordsAndIgnoresPageBitZero) {
  struct Case {
    uint8_t page;
    uint16_t address;
    uint32_t physical;
  };
  const Case cases[] = {{0x02, 0x0000, 0x20000}, {0x03, 0x8000, 0x30000}, {0x02, 0xFC00, 0x3F800}};
  for (const Case& c : cases) {
    sim::Pc fresh;
    sim::DmaController controller(fresh.memory(), fresh.clock());
    controller.attach(fresh.bus());
    QueueDevice device(0x800, 9);
    controller.connect(5, &device);
    auto& bus = fresh.bus();
    bus.out(0xD8, 0);
    bus.out(0xD6, 0x45);
    bus.out(0x8B, c.page);
    bus.out(0xC4, static_cast<uint8_t>(c.address));
    bus.out(0xC4, static_cast<uint8_t>(c.address >> 8));
    bus.out(0xC6, 0xFF);
    bus.out(0xC6, 0x03);
    bus.out(0xD4, 0x01);
    for (uint32_t i = 0; i < 0x800; ++i)
      ASSERT_EQ(fresh.memory().read8(c.physical + i), device.byte(i)) << "page " << int(c.page) << " byte " << i;
    EXPECT_EQ(bus.in(0xD0) & 0x0F, 0x02) << "terminal count of channel 5 is bit 1 of controller 2";
    EXPECT_EQ(controller.channelState(5).unitsMoved, 0x400u);
  }
}

TEST_F(DmaControllerTest, ASecondClaimOfAChannelIsRefusedUntilTheFirstLetsGo) {
  QueueDevice first(4, 0x10), second(4, 0x50);
  ASSERT_TRUE(dma.connect(2, &first));
  EXPECT_FALSE(dma.connect(2, &second)) << "another device on a held channel";
  EXPECT_FALSE(dma.connect(2, &first)) << "the same device a second time";
  program(2, 0x00, 0x6000, 3);
  unmask(2);
  EXPECT_EQ(first.taken(), 4u) << "the channel still serves the device that claimed it";
  EXPECT_EQ(second.taken(), 0u);
  dma.disconnect(2);
  EXPECT_TRUE(dma.connect(2, &second)) << "a freed channel can be claimed again";
}

TEST_F(DmaControllerTest, EightBitAddressWrapsInsideThePage) {
  QueueDevice device(2, 0x40);
  dma.connect(3, &device);
  program(3, 0x01, 0xFFFF, 1);
  unmask(3);
  EXPECT_EQ(pc.memory().read8(0x1FFFF), 0x40);
  EXPECT_EQ(pc.memory().read8(0x10000), 0x43);
  EXPECT_EQ(pc.memory().read8(0x20000), 0x00);
}

TEST_F(DmaControllerTest, DataThatArrivesLaterMovesWhenTheStatusIsPolled) {
  QueueDevice device(16);
  device.ready = false;
  dma.connect(2, &device);
  program(2, 0x00, 0x5000, 15);
  unmask(2);
  EXPECT_EQ(status(2) & 0x04, 0x00);
  device.ready = true;
  EXPECT_EQ(status(2) & 0x04, 0x04);
  EXPECT_EQ(pc.memory().read8(0x500F), device.byte(15));
}

TEST_F(DmaControllerTest, StalledDeviceNeverReachesTerminalCount) {
  QueueDevice device(0x800);
  dma.connect(1, &device);
  dma.setFault(1, sim::DmaFault::stopBeforeTerminalCount);
  program(1, 0x02, 0x0000, 0x7FF);
  unmask(1);
  for (int poll = 0; poll < 100; ++poll) ASSERT_EQ(status(1) & 0x02, 0) << "poll " << poll;
  EXPECT_EQ(device.taken(), 0x7FFu);
  EXPECT_FALSE(dma.channelState(1).masked);
}

TEST_F(DmaControllerTest, OnlyWriteTransfersOnUnmaskedEnabledChannelsMoveData) {
  struct Case {
    const char* what;
    uint8_t command;
    uint8_t mode;
    bool unmasked;
    bool moves;
  };
  const Case cases[] = {
      {"single write", 0x00, 0x45, true, true},
      {"still masked", 0x00, 0x45, false, false},
      {"controller disabled", 0x04, 0x45, true, false},
      {"read from memory", 0x00, 0x49, true, false},
      {"cascade", 0x00, 0xC1, true, false},
  };
  for (const Case& c : cases) {
    sim::Pc fresh;
    sim::DmaController controller(fresh.memory(), fresh.clock());
    controller.attach(fresh.bus());
    QueueDevice device(4);
    controller.connect(1, &device);
    fresh.bus().out(0x0C, 0);
    fresh.bus().out(0x08, c.command);
    fresh.bus().out(0x0B, c.mode);
    fresh.bus().out(0x83, 0x00);
    fresh.bus().out(0x02, 0x00);
    fresh.bus().out(0x02, 0x60);
    fresh.bus().out(0x03, 0x03);
    fresh.bus().out(0x03, 0x00);
    if (c.unmasked) fresh.bus().out(0x0A, 0x01);
    (void)fresh.bus().in(0x08);
    EXPECT_EQ(device.taken() == 4, c.moves) << c.what;
  }
}

TEST_F(DmaControllerTest, RegistersReadBackThroughTheFlipFlop) {
  program(0, 0x0A, 0x1234, 0x00FF);
  pc.bus().out(0x0C, 0);
  EXPECT_EQ(pc.bus().in(0x00), 0x34);
  EXPECT_EQ(pc.bus().in(0x00), 0x12);
  EXPECT_EQ(pc.bus().in(0x01), 0xFF);
  EXPECT_EQ(pc.bus().in(0x01), 0x00);
  EXPECT_EQ(pc.bus().in(0x87), 0x0A);
  EXPECT_EQ(pc.bus().in(0xC1), 0xFF) << "controller 2 decodes even ports only";
}

TEST_F(DmaControllerTest, EachCycleCostsAboutAMicrosecondOfVirtualTime) {
  QueueDevice device(0x800);
  dma.connect(1, &device);
  program(1, 0x01, 0x0000, 0x7FF);
  uint64_t before = pc.clock().nowNs();
  unmask(1);
  uint64_t spent = pc.clock().nowNs() - before;
  EXPECT_GE(spent, 0x800u * 1000u);
  EXPECT_LT(spent, 0x800u * 1000u + 10000u);
}

}  // namespace
