// The card's register map in each access mode, and the handshake of each
// exchange shape as the host sees it at the ports.
#include <gtest/gtest.h>

#include <algorithm>

#include "card_host.h"
#include "sim/disc/generated_disc.h"

namespace {

using simtest::Answer;
using simtest::CardHost;

sim::MachineConfig configFor(sim::AccessMode mode, sim::Port base = 0x300) {
  sim::MachineConfig c;
  c.basePort = base;
  c.accessMode = mode;
  c.disc = sim::GeneratedDisc::dataDisc(1000);
  return c;
}

// Collapse repeated polls so that a trace reads like the protocol.
std::vector<std::string> collapsePolls(const std::vector<std::string>& t) {
  std::vector<std::string> out;
  for (const std::string& s : t)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

TEST(CardHandshake, StatusCommandTraceInDirectAccess) {
  sim::Machine m(configFor(sim::AccessMode::direct));
  CardHost host(m);
  ASSERT_TRUE(host.query(0x20));  // report the fresh disc once

  host.startTrace();
  auto status = host.query(0x20);
  host.stopTrace();

  ASSERT_TRUE(status);
  const auto t = collapsePolls(host.trace());
  // Polls that found nothing read DEh, the last poll DAh (bit 2 low).
  const std::vector<std::string> expected = {
      "out 302 08", "out 300 20", "in 301 DE", "in 301 DA", "out 302 04", "in 300 01",
      "in 301 DE", "in 301 DA", "in 300 " + std::string(1, "0123456789ABCDEF"[*status >> 4]) +
                                   std::string(1, "0123456789ABCDEF"[*status & 15])};
  EXPECT_EQ(t, expected) << join(host.trace());
}

TEST(CardHandshake, StatusCommandTraceInIndexedFirstLayout) {
  sim::Machine m(configFor(sim::AccessMode::indexedFirst));
  CardHost host(m);
  host.startTrace();
  ASSERT_TRUE(host.query(0x20));
  host.stopTrace();
  const auto& t = host.trace();
  ASSERT_GE(t.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 6),
            (std::vector<std::string>{"out 303 01", "out 300 08", "out 303 00", "out 300 20", "out 303 02", "in 300 DE"}))
      << join(t);
  // Every access to the window is preceded by an index write.
  for (size_t i = 0; i < t.size(); i += 2) EXPECT_EQ(t[i].substr(0, 7), "out 303") << i << "\n" << join(t);
}

TEST(CardHandshake, EachModeReadsDEhAfterResetAndFloatsWhatItDoesNotDecode) {
  struct Case {
    sim::AccessMode mode;
    uint8_t statusIndex;
    uint8_t controlIndex;
  };
  for (Case c : {Case{sim::AccessMode::direct, 0, 0}, Case{sim::AccessMode::indexedFirst, 2, 1},
                 Case{sim::AccessMode::indexedSecond, 1, 2}}) {
    sim::Machine m(configFor(c.mode, 0x340));
    sim::IsaBus& bus = m.bus();
    SCOPED_TRACE(static_cast<int>(c.mode));
    if (c.mode == sim::AccessMode::direct) {
      bus.out(0x341, 0x00);
      EXPECT_EQ(bus.in(0x341), 0xDE);
      EXPECT_EQ(bus.in(0x342), 0xFF);  // control is write-only
      EXPECT_EQ(bus.in(0x343), 0xFF);  // not decoded
    } else {
      bus.out(0x343, c.statusIndex);
      bus.out(0x340, 0x00);
      bus.out(0x343, c.statusIndex);
      EXPECT_EQ(bus.in(0x340), 0xDE);
      bus.out(0x343, c.controlIndex);
      EXPECT_EQ(bus.in(0x340), 0xFF);
      bus.out(0x343, 7);
      EXPECT_EQ(bus.in(0x340), 0xFF);  // unknown index
      EXPECT_EQ(bus.in(0x341), 0xFF);
      EXPECT_EQ(bus.in(0x342), 0xFF);
      EXPECT_EQ(bus.in(0x343), 0xFF);
    }
  }
}

TEST(CardHandshake, AbsentCardFloatsEverywhere) {
  sim::MachineConfig c = configFor(sim::AccessMode::direct);
  c.cardPresent = false;
  sim::Machine m(c);
  m.bus().out(0x301, 0x00);
  for (sim::Port p = 0x300; p < 0x304; ++p) EXPECT_EQ(m.bus().in(p), 0xFF) << p;
  EXPECT_EQ(m.card(), nullptr);
}

TEST(CardHandshake, JumpersOfferOnlyRealSettings) {
  sim::MachineConfig c;
  c.basePort = 0x302;
  EXPECT_THROW(sim::Machine{c}, std::invalid_argument);
  c.basePort = 0x300;
  c.dmaChannel = 4;
  EXPECT_THROW(sim::Machine{c}, std::invalid_argument);
}

TEST(CardHandshake, TenBitDecodingAnswersAtAliases) {
  sim::MachineConfig c = configFor(sim::AccessMode::direct);
  sim::Machine m(c);  // ten address lines unless told otherwise
  EXPECT_EQ(m.bus().in(0x701), 0xDE);
  EXPECT_EQ(m.bus().in(0xF301), 0xDE);
}

TEST(CardHandshake, AliasesAreOneCardNotCopies) {
  sim::Machine m(configFor(sim::AccessMode::direct));
  CardHost host(m);
  ASSERT_TRUE(host.query(0x20));
  // A command written at an alias is answered at the base: the same register.
  m.bus().out(0xB02, 0x08);
  m.bus().out(0xB00, 0x20);
  m.clock().advance(1'000'000);
  EXPECT_EQ(m.bus().in(0x301) & 0x04, 0) << "the answer waits at the base";
  EXPECT_EQ(m.bus().in(0x300), 0x01);
}

TEST(CardHandshake, SixteenBitDecodingAnswersAtTheBaseAlone) {
  sim::MachineConfig c = configFor(sim::AccessMode::direct);
  c.addressBits = 16;
  sim::Machine m(c);
  EXPECT_EQ(m.bus().in(0x301), 0xDE);
  EXPECT_EQ(m.bus().in(0x701), 0xFF);
  EXPECT_EQ(m.bus().in(0xF301), 0xFF);
}

TEST(CardHandshake, DecodedWindowsOfEachJumpering) {
  struct Case {
    const char* what;
    sim::CardConfig config;
    size_t windows;
    sim::Port first, second, last;
  };
  const Case cases[] = {
      {"300h, ten lines", {0x300, sim::AccessMode::direct, 3, 10}, 64, 0x300, 0x700, 0xFF00},
      {"2A0h, ten lines", {0x2A0, sim::AccessMode::indexedFirst, 3, 10}, 64, 0x2A0, 0x6A0, 0xFEA0},
      {"1340h, ten lines", {0x1340, sim::AccessMode::direct, 3, 10}, 64, 0x340, 0x740, 0xFF40},
      {"4C0h, ten lines: not below 100h", {0x4C0, sim::AccessMode::direct, 3, 10}, 63, 0x4C0, 0x8C0, 0xFCC0},
      {"300h, sixteen lines", {0x300, sim::AccessMode::direct, 3, 16}, 1, 0x300, 0, 0x300},
  };
  for (const Case& c : cases) {
    std::vector<sim::Port> bases = sim::decodedBases(c.config);
    ASSERT_EQ(bases.size(), c.windows) << c.what;
    EXPECT_EQ(bases.front(), c.first) << c.what;
    if (bases.size() > 1) {
      EXPECT_EQ(bases[1], c.second) << c.what;
    }
    EXPECT_EQ(bases.back(), c.last) << c.what;
  }
  sim::Machine m;
  EXPECT_THROW(sim::InterfaceCard(m.drive(), sim::CardConfig{0x300, sim::AccessMode::direct, 3, 12}),
               std::invalid_argument);
}

TEST(CardHandshake, ExchangeShapesInEveryMode) {
  for (auto mode : {sim::AccessMode::direct, sim::AccessMode::indexedFirst, sim::AccessMode::indexedSecond}) {
    SCOPED_TRACE(static_cast<int>(mode));
    sim::Machine m(configFor(mode));
    CardHost host(m);
    // one-byte reply
    EXPECT_EQ(host.query(0x29), 0x02);
    // simple, then the identification reply
    auto ident = host.run({0x40}, true, 1);
    ASSERT_EQ(ident.completion, 0x00);
    ASSERT_EQ(ident.reply.size(), 1u);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < ident.reply[0]; ++i) bytes.push_back(*host.awaitByte());
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), "CDR-2X  V1.04");
    // positioning: nothing after the parameter acknowledgement
    EXPECT_EQ(host.sendCommand({0x71, 0x00, 0x02, 0x10}), Answer::accepted);
    EXPECT_EQ(host.awaitByte(1'000'000'000), std::nullopt);
    // parameters with completion
    EXPECT_EQ(host.run({0xC0, 0x10, 0x32, 0x7F, 0x7F, 0x00, 0x00}, true, 0).completion, 0x00);
    EXPECT_EQ(m.drive().audioChannels(), (std::array<uint8_t, 6>{0x10, 0x32, 0x7F, 0x7F, 0x00, 0x00}));
    // B0h: completion and ten bytes
    EXPECT_EQ(host.run({0xB0}, true, 10).reply.size(), 10u);
  }
}

TEST(CardHandshake, ControlStringTakesCountLowFirstAndNoAcknowledgement) {
  sim::Machine m(configFor(sim::AccessMode::indexedSecond));
  CardHost host(m);
  auto e = host.run({0xD0}, true, 0);
  ASSERT_EQ(e.completion, 0x00);
  ASSERT_EQ(host.awaitByte(), 0x00);  // second completion
  host.writeData(0x03);
  host.writeData(0x00);
  for (uint8_t b : {0xAA, 0xBB, 0xCC}) host.writeData(b);
  EXPECT_EQ(host.awaitByte(100'000'000), std::nullopt);
  EXPECT_EQ(m.drive().controlString(), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
  // The drive takes commands again afterwards.
  EXPECT_TRUE(host.query(0x20));
}

TEST(CardHandshake, UnknownCommandIsRefusedAndBadParametersToo) {
  sim::Machine m(configFor(sim::AccessMode::direct));
  CardHost host(m);
  uint8_t refused = 0;
  EXPECT_EQ(host.sendCommand({0x33}, &refused), Answer::refused);
  EXPECT_EQ(refused, 0x05);
  // Frame 75 is not an address: the parameters are refused.
  EXPECT_EQ(host.sendCommand({0x71, 0x00, 0x02, 0x75}, &refused), Answer::refused);
  EXPECT_EQ(refused, 0x06);
  EXPECT_TRUE(host.query(0x20));
}

TEST(CardHandshake, ClearingTheDataPathDropsAPendingAnswer) {
  sim::Machine m(configFor(sim::AccessMode::direct));
  CardHost host(m);
  // A host that timed out leaves the reply unread; the next command's 08h
  // must not let it be mistaken for the new acknowledgement.
  ASSERT_EQ(host.sendCommand({0x21}), Answer::accepted);
  m.clock().advance(1'000'000);
  EXPECT_EQ(host.readStatus() & 0x04, 0);
  host.writeControl(0x08);
  EXPECT_EQ(host.readStatus(), 0xDE);
  EXPECT_EQ(host.query(0x32), 0x00);
}

}  // namespace
