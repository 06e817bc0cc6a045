// The error code a drive leaves pending for 21h: what closing the tray on a
// disc clears, and an injected status byte that cannot hide a real error.
#include <gtest/gtest.h>

#include <memory>

#include "card_host.h"
#include "sim/disc/generated_disc.h"

namespace {

using simtest::Answer;
using simtest::CardHost;
namespace st = sim::drive_status;

constexpr uint32_t kDiscSectors = 243;

std::vector<uint8_t> readPacket(uint32_t frame, uint16_t count) {
  auto bcd = [](uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); };
  return {0x61, bcd(frame / 4500), bcd(frame / 75 % 60), bcd(frame % 75), 0x00,
          static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
}

struct PendingError : ::testing::Test {
  sim::MachineConfig config() {
    sim::MachineConfig c;
    c.disc = sim::GeneratedDisc::dataDisc(kDiscSectors);
    return c;
  }
  // The drive's answer in place of the first sector of a read: its status
  // byte, or nullopt when a sector came.
  std::optional<uint8_t> statusInPlaceOfData(uint32_t frame) {
    EXPECT_EQ(host.sendCommand(readPacket(frame, 1)), Answer::accepted);
    for (int polls = 0; polls < 200000; ++polls) {
      const uint8_t s = host.readStatus();
      if ((s & 0x04) == 0) return host.readData();
      if ((s & 0x02) == 0) return std::nullopt;
      m->clock().advance(20'000);
    }
    ADD_FAILURE() << "neither data nor a status byte";
    return std::nullopt;
  }
  std::unique_ptr<sim::Machine> m = std::make_unique<sim::Machine>(config());
  CardHost host{*m};
};

// Eject, a read with the tray open, close: the not-ready code of that read
// belongs to the open tray and is gone once the disc is loaded again.
TEST_F(PendingError, ClosingTheTrayOnADiscClearsTheCodeOfAReadWhileOpen) {
  ASSERT_EQ(host.simple(0x90), 0x00);
  EXPECT_EQ(statusInPlaceOfData(150), static_cast<uint8_t>(sim::DriveError::notReady));
  EXPECT_EQ(*host.query(0x22) & st::kErrorPending, st::kErrorPending);

  ASSERT_EQ(host.simple(0x91), 0x00);
  const uint8_t status = *host.query(0x22);
  EXPECT_EQ(status & (st::kErrorPending | st::kNoDisc), 0) << std::hex << int(status);
  EXPECT_EQ(host.query(0x21), 0x00);
}

TEST_F(PendingError, ClosingAnEmptyTrayLeavesNoDiscPending) {
  m->removeDisc();
  EXPECT_EQ(host.simple(0x91), static_cast<uint8_t>(sim::DriveError::noDisc));
  EXPECT_EQ(host.query(0x21), static_cast<uint8_t>(sim::DriveError::noDisc));
}

// 00h would say "no error": injected in place of a sector past the
// lead-out, the drive still answers that the sector is beyond the disc.
TEST_F(PendingError, InjectedStatusZeroDoesNotHideARealError) {
  m->drive().faults().statusInPlaceOfSector = 0x00;
  m->clock().advance(2'000'000'000);
  EXPECT_EQ(statusInPlaceOfData(150 + kDiscSectors + 57), static_cast<uint8_t>(sim::DriveError::beyondDisc));
  EXPECT_EQ(host.query(0x21), static_cast<uint8_t>(sim::DriveError::beyondDisc));
}

}  // namespace
