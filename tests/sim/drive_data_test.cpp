// The data phase of 61h and 62h: sector pacing in virtual time, the bytes
// delivered by programmed I/O, block input and DMA, and the status byte that
// replaces a sector the drive cannot deliver.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "card_host.h"
#include "sim/disc/generated_disc.h"

namespace {

using simtest::Answer;
using simtest::CardHost;

constexpr uint64_t kMs = 1'000'000;

std::vector<uint8_t> readPacket(uint8_t command, uint32_t frame, uint16_t count) {
  auto bcd = [](uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); };
  return {command, bcd(frame / 4500), bcd(frame / 75 % 60), bcd(frame % 75), 0x00,
          static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
}

struct ReadFixture : ::testing::Test {
  static sim::MachineConfig config(std::shared_ptr<sim::Disc> disc) {
    sim::MachineConfig c;
    c.disc = std::move(disc);
    return c;
  }
  void SetUp() override {
    // Let the spindle reach speed, as long after power-on.
    m.clock().advance(2'000'000'000);
    ASSERT_TRUE(host.query(0x20));
  }
  // Poll for the next event of the data phase: sector data (true) or a
  // status byte (false, stored in statusByte); nullopt when nothing comes.
  std::optional<bool> awaitSector(uint64_t timeout_ns = 2'000'000'000) {
    const uint64_t deadline = host.nowNs() + timeout_ns;
    while (host.nowNs() < deadline) {
      const uint8_t s = host.readStatus();
      if ((s & 0x04) == 0) {
        statusByte = host.readData();
        return false;
      }
      if ((s & 0x02) == 0) return true;
      m.clock().advance(20'000);
    }
    return std::nullopt;
  }
  std::vector<uint8_t> takeSector(uint32_t bytes) {
    std::vector<uint8_t> b(bytes);
    host.bus().inBlock(0x300, b.data(), bytes);
    return b;
  }
  static std::vector<uint8_t> expectedUser(uint32_t frame) {
    std::vector<uint8_t> b(2048);
    sim::GeneratedDisc::userBytes(frame, b.data());
    return b;
  }

  std::shared_ptr<sim::GeneratedDisc> disc = sim::GeneratedDisc::mixedDisc(3000, 2, 750);
  std::unique_ptr<sim::Machine> held = std::make_unique<sim::Machine>(config(disc));  // the megabyte on the heap
  sim::Machine& m = *held;
  CardHost host{m};
  uint8_t statusByte = 0;
};

TEST_F(ReadFixture, CookedSectorsArriveAtDoubleSpeedPaceWithTheirBytes) {
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 3)), Answer::accepted);
  host.writeControl(0x04);
  const uint64_t start = host.nowNs();
  std::vector<uint64_t> ready_at;
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(awaitSector(), true) << "sector " << i;
    ready_at.push_back(host.nowNs());
    EXPECT_EQ(takeSector(2048), expectedUser(150 + i)) << "sector " << i;
  }
  // The head was already at 00:02:00: no seek, one sector time each.
  const uint64_t period = 1'000'000'000ull / 150;
  EXPECT_GE(ready_at[0] - start, period - 100'000);  // counted from the acknowledgement, not the last parameter
  EXPECT_GE(ready_at[1] - ready_at[0], period - 2100 * 1000);  // less the 2 ms the host spent taking the bytes
  EXPECT_LT(ready_at[2] - ready_at[0], 3 * period);
  // Nothing follows the last sector.
  EXPECT_EQ(awaitSector(200 * kMs), std::nullopt);
  EXPECT_EQ(host.readStatus(), 0xDE);
  EXPECT_EQ(m.drive().headFrame(), 153u);
}

TEST_F(ReadFixture, SingleSpeedHalvesThePace) {
  ASSERT_EQ(host.query(0x28), 0x01);
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 2)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  takeSector(2048);
  const uint64_t first = host.nowNs();
  ASSERT_EQ(awaitSector(), true);
  EXPECT_GE(host.nowNs() - first, 1'000'000'000ull / 75 - 2100 * 1000);
}

TEST_F(ReadFixture, ASeekAcrossTheDiscTakesLongerThanANearOne) {
  auto firstSectorAfter = [&](uint32_t frame) {
    EXPECT_EQ(host.sendCommand(readPacket(0x61, frame, 1)), Answer::accepted);
    const uint64_t t0 = host.nowNs();
    EXPECT_EQ(awaitSector(), true);
    const uint64_t dt = host.nowNs() - t0;
    takeSector(2048);
    return dt;
  };
  const uint64_t near = firstSectorAfter(160);
  const uint64_t far = firstSectorAfter(3000);
  EXPECT_GE(near, 80 * kMs);
  EXPECT_GT(far, near);
  EXPECT_LE(far, 400 * kMs);
}

TEST_F(ReadFixture, RawSectorIsTheWholeSectorAfterItsSync) {
  ASSERT_EQ(host.sendCommand(readPacket(0x62, 200, 1)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  auto raw = takeSector(2340);
  EXPECT_EQ((std::vector<uint8_t>(raw.begin(), raw.begin() + 4)), (std::vector<uint8_t>{0x00, 0x02, 0x50, 0x01}));
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 4, raw.begin() + 4 + 2048), expectedUser(200));
}

TEST_F(ReadFixture, ByteByByteProgrammedInputGivesTheSameBytes) {
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 151, 1)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  std::vector<uint8_t> b;
  for (int i = 0; i < 2048; ++i) b.push_back(host.readData());
  EXPECT_EQ(b, expectedUser(151));
  EXPECT_EQ(host.readStatus() & 0x02, 0x02);
}

TEST_F(ReadFixture, UndeliverableSectorsGiveAStatusByteAndAPendingCode) {
  const uint32_t audio_start = disc->tracks()[1].index1Frame;
  struct Case {
    const char* name;
    uint32_t frame;
    uint16_t count;
    uint32_t good_sectors;
    uint8_t status;
    uint8_t pending;
    void (*prepare)(sim::Machine&);
    bool dataOnly = false;
  };
  const Case cases[] = {
      {"at the lead-out", disc->leadOutFrame(), 1, 0, 0x11, 0x11, nullptr},
      {"running into the lead-out", 150 + 3000 - 2, 4, 2, 0x11, 0x11, nullptr, true},
      {"in an audio track", audio_start, 1, 0, 0x12, 0x12, nullptr},
      {"unreadable second sector", 400, 3, 1, 0x21, 0x21,
       [](sim::Machine& mm) { mm.drive().faults().unreadableFrame = 401; }},
      {"no disc", 400, 1, 0, 0x31, 0x14, [](sim::Machine& mm) { mm.removeDisc(); mm.closeTray(); }},
      {"injected status byte", 400, 3, 2, 0x35, 0x35,
       [](sim::Machine& mm) {
         mm.drive().faults().statusInPlaceOfSector = 0x35;
         mm.drive().faults().statusAfterSectors = 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Machine mm(config(c.dataOnly ? sim::GeneratedDisc::dataDisc(3000) : sim::GeneratedDisc::mixedDisc(3000, 2, 750)));
    CardHost h(mm);
    if (c.prepare) c.prepare(mm);
    ASSERT_EQ(h.sendCommand(readPacket(0x61, c.frame, c.count)), Answer::accepted);
    uint32_t good = 0;
    std::optional<uint8_t> status;
    for (int guard = 0; guard < 10 && !status; ++guard) {
      const uint64_t deadline = h.nowNs() + 3'000'000'000ull;
      while (h.nowNs() < deadline) {
        const uint8_t s = h.readStatus();
        if ((s & 0x04) == 0) {
          status = h.readData();
          break;
        }
        if ((s & 0x02) == 0) {
          std::vector<uint8_t> b(2048);
          h.bus().inBlock(0x300, b.data(), 2048);
          ++good;
          break;
        }
        mm.clock().advance(20'000);
      }
    }
    EXPECT_EQ(good, c.good_sectors);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, c.status);
    EXPECT_EQ(h.query(0x21), c.pending);
  }
}

TEST_F(ReadFixture, StalledReadDeliversNothingMoreUntilTheNextCommand) {
  m.drive().faults().stopAfterSectors = 2;
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 3)), Answer::accepted);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(awaitSector(), true);
    takeSector(2048);
  }
  EXPECT_EQ(awaitSector(25'000'000'000ull), std::nullopt);
  EXPECT_EQ(host.query(0x20).has_value(), true);
}

TEST_F(ReadFixture, OpeningTheTrayDuringAReadEndsItNotReady) {
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 5)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  takeSector(2048);
  ASSERT_TRUE(m.openTray());
  EXPECT_EQ(awaitSector(), false);
  EXPECT_EQ(statusByte, 0x31);
  EXPECT_EQ(host.query(0x21), 0x14);
}

TEST_F(ReadFixture, ClearingTheDataPathAbandonsTheRead) {
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 5)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  host.writeControl(0x08);
  EXPECT_EQ(host.readStatus(), 0xDE);
  EXPECT_EQ(awaitSector(100 * kMs), std::nullopt);
}

TEST_F(ReadFixture, DataModeBitAfterAReadAndNotAfterAPlay) {
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 1)), Answer::accepted);
  ASSERT_EQ(awaitSector(), true);
  takeSector(2048);
  EXPECT_EQ(*host.query(0x20) & 0x3C, sim::drive_status::kDataMode);
  const uint32_t a = disc->tracks()[1].index1Frame;
  auto bcd = [](uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); };
  ASSERT_EQ(host.run({0xA0, bcd(a / 4500), bcd(a / 75 % 60), bcd(a % 75), bcd((a + 75) / 4500),
                      bcd((a + 75) / 75 % 60), bcd((a + 75) % 75)},
                     true, 0)
                .completion,
            0x00);
  EXPECT_EQ(*host.query(0x20) & 0x3C, sim::drive_status::kPlaying);
}

// DMA: the card raises DRQ only while the control register selects DMA of
// its channel's width, and the 8237 then moves the sector into memory.
void programDma(sim::IsaBus& bus, int channel, uint32_t physical, uint32_t bytes) {
  const bool word = channel >= 4;
  const int k = channel & 3;
  static const sim::Port page[8] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
  const sim::Port addr = word ? static_cast<sim::Port>(0xC0 + 4 * k) : static_cast<sim::Port>(2 * k);
  const sim::Port count = static_cast<sim::Port>(addr + (word ? 2 : 1));
  const sim::Port mask = word ? 0xD4 : 0x0A, mode = word ? 0xD6 : 0x0B, ff = word ? 0xD8 : 0x0C;
  const uint32_t a = word ? (physical >> 1) & 0xFFFF : physical & 0xFFFF;
  const uint32_t n = (word ? bytes / 2 : bytes) - 1;
  bus.out(ff, 0);
  bus.out(mode, static_cast<uint8_t>(0x44 + k));
  bus.out(page[channel], static_cast<uint8_t>((physical >> 16) & (word ? 0xFE : 0xFF)));
  bus.out(addr, static_cast<uint8_t>(a));
  bus.out(addr, static_cast<uint8_t>(a >> 8));
  bus.out(count, static_cast<uint8_t>(n));
  bus.out(count, static_cast<uint8_t>(n >> 8));
  bus.out(mask, static_cast<uint8_t>(k));
}

TEST(CardDma, SectorMovesIntoMemoryOnTheJumperedChannel) {
  for (int channel : {1, 5}) {
    SCOPED_TRACE(channel);
    sim::MachineConfig c;
    c.dmaChannel = channel;
    c.disc = sim::GeneratedDisc::dataDisc(500);
    sim::Machine m(c);
    CardHost host(m);
    ASSERT_EQ(host.sendCommand(readPacket(0x61, 150, 1)), Answer::accepted);
    const sim::Port status = channel >= 4 ? 0xD0 : 0x08;
    const uint8_t tc = static_cast<uint8_t>(1 << (channel & 3));
    // With control 04h (PIO) nothing moves even once the sector is ready.
    programDma(m.bus(), channel, 0x20000, 2048);
    m.clock().advance(1'500'000'000);
    EXPECT_EQ(m.bus().in(status) & tc, 0);
    EXPECT_EQ(host.readStatus() & 0x02, 0);
    host.writeControl(channel >= 4 ? 0x01 : 0x00);
    bool done = false;
    for (int i = 0; i < 65536 && !done; ++i) done = (m.bus().in(status) & tc) != 0;
    ASSERT_TRUE(done);
    std::vector<uint8_t> got(2048), want(2048);
    m.pc().memory().readBlock(0x20000, got.data(), 2048);
    sim::GeneratedDisc::userBytes(150, want.data());
    EXPECT_EQ(got, want);
    EXPECT_EQ(host.readStatus(), 0xDE);
  }
}

TEST(CardDma, InstantTimingReadsWithoutMechanicalDelays) {
  sim::MachineConfig c;
  c.timingInstant = true;
  c.disc = sim::GeneratedDisc::dataDisc(5000);
  sim::Machine m(c);
  CardHost host(m);
  ASSERT_EQ(host.sendCommand(readPacket(0x61, 4000, 100)), Answer::accepted);
  const uint64_t t0 = host.nowNs();
  std::vector<uint8_t> b(2048);
  for (int i = 0; i < 100; ++i) {
    while (host.readStatus() & 0x02) {
    }
    m.bus().inBlock(0x300, b.data(), 2048);
  }
  EXPECT_EQ(b[0], static_cast<uint8_t>(4099));
  // Only the bus cycles themselves: about 2 ms a sector.
  EXPECT_LT(host.nowNs() - t0, 100 * 2100 * 1000ull);
}

}  // namespace

namespace {

TEST(GeneratedDiscSectors, UserDataMatchesTheRawSectorItComesFrom) {
  auto disc = sim::GeneratedDisc::mixedDisc(300, 1, 300);
  for (uint32_t frame : {0u, 149u, 150u, 151u, 449u}) {
    SCOPED_TRACE(frame);
    uint8_t raw[2352], user[2048];
    const sim::SectorKind a = disc->readSector(frame, raw);
    const sim::SectorKind b = disc->readUserData(frame, user);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::memcmp(raw + 16, user, 2048), 0);
  }
}

}  // namespace
