// Tray, door lock, disc-changed and error-pending state of the drive, and
// the injected faults, seen through the command exchanges.
#include <gtest/gtest.h>

#include <memory>

#include "card_host.h"
#include "sim/disc/generated_disc.h"

namespace {

using simtest::Answer;
using simtest::CardHost;
namespace st = sim::drive_status;

struct DriveFixture : ::testing::Test {
  sim::MachineConfig config() {
    sim::MachineConfig c;
    c.disc = sim::GeneratedDisc::dataDisc(2000);
    return c;
  }
  std::unique_ptr<sim::Machine> held = std::make_unique<sim::Machine>(config());  // the megabyte on the heap
  sim::Machine& m = *held;
  CardHost host{m};
};

TEST_F(DriveFixture, DiscChangedIsReportedOnceThenCleared) {
  auto first = host.query(0x20);
  auto second = host.query(0x22);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first & st::kDiscChanged, st::kDiscChanged);
  EXPECT_EQ(*second & st::kDiscChanged, 0) << std::hex << int(*second);
  m.swapDisc(sim::GeneratedDisc::dataDisc(10));
  EXPECT_EQ(*host.query(0x20) & st::kDiscChanged, st::kDiscChanged);
}

TEST_F(DriveFixture, OpenTrayWhileLockedIsRefusedAndLeavesAnErrorPending) {
  EXPECT_EQ(host.query(0x31), 0x01);
  EXPECT_EQ(host.query(0x32), 0x01);
  EXPECT_FALSE(m.openTray());  // the front-panel button does nothing either

  EXPECT_EQ(host.simple(0x90), static_cast<uint8_t>(sim::DriveError::doorLocked));
  EXPECT_EQ(m.drive().trayState(), sim::TrayState::closed);
  EXPECT_EQ(*host.query(0x22) & st::kErrorPending, st::kErrorPending);
  EXPECT_EQ(host.query(0x21), static_cast<uint8_t>(sim::DriveError::doorLocked));
  EXPECT_EQ(host.query(0x21), 0x00);  // read once, gone
  EXPECT_EQ(*host.query(0x22) & st::kErrorPending, 0);

  EXPECT_EQ(host.query(0x30), 0x00);
  EXPECT_EQ(host.simple(0x90), 0x00);
  EXPECT_EQ(m.drive().trayState(), sim::TrayState::open);
}

TEST_F(DriveFixture, TrayTravelTakesTimeAndClosingOnADiscSetsChanged) {
  host.query(0x20);
  const uint64_t before = host.nowNs();
  ASSERT_EQ(host.simple(0x90), 0x00);
  EXPECT_GE(host.nowNs() - before, m.drive().timing().trayTravelNs);
  const uint8_t open = *host.query(0x20);
  EXPECT_EQ(open & st::kNoDisc, st::kNoDisc);
  EXPECT_EQ(open & st::kDiscChanged, 0);
  EXPECT_EQ(host.run({0xB0}, true, 10).completion, static_cast<uint8_t>(sim::DriveError::noDisc));

  ASSERT_EQ(host.simple(0x91), 0x00);
  const uint8_t closed = *host.query(0x20);
  EXPECT_EQ(closed & (st::kNoDisc | st::kDiscChanged), st::kDiscChanged) << std::hex << int(closed);
}

TEST_F(DriveFixture, ALockedOpenTrayStillTakesADisc) {
  ASSERT_EQ(host.simple(0x90), 0x00);
  ASSERT_EQ(host.query(0x31), 0x01);
  EXPECT_TRUE(m.swapDisc(sim::GeneratedDisc::dataDisc(5)));
  EXPECT_EQ(m.drive().trayState(), sim::TrayState::closed);
  EXPECT_FALSE(m.openTray());
}

TEST_F(DriveFixture, ClosingAnEmptyTrayAnswersNoDisc) {
  ASSERT_TRUE(m.removeDisc());
  EXPECT_EQ(host.simple(0x91), static_cast<uint8_t>(sim::DriveError::noDisc));
  EXPECT_EQ(m.drive().trayState(), sim::TrayState::closed);
  EXPECT_EQ(*host.query(0x20) & st::kNoDisc, st::kNoDisc);
  EXPECT_EQ(host.simple(0x91), static_cast<uint8_t>(sim::DriveError::noDisc));  // already closed
}

TEST_F(DriveFixture, SpeedAndIdentification) {
  EXPECT_EQ(host.query(0x28), 0x01);
  EXPECT_EQ(m.drive().speedFactor(), 1);
  EXPECT_EQ(host.query(0x29), 0x02);
  m.drive().setIdentification({'A', 'B', 'C', 'D', 'E'});
  auto e = host.run({0x40}, true, 6);
  EXPECT_EQ(e.reply, (std::vector<uint8_t>{5, 'A', 'B', 'C', 'D', 'E'}));
}

TEST_F(DriveFixture, ResetAnswersDEhAndTheDriveTakesCommandsAfterwards) {
  ASSERT_EQ(host.sendCommand({0x21}), Answer::accepted);
  host.writeReset();
  EXPECT_EQ(host.readStatus(), 0xDE);  // the unread reply is gone
  EXPECT_EQ(host.query(0x21), 0x00);
}

// Each fault, and what the host sees of it.
TEST(DriveFaults, EachFaultShowsAtThePorts) {
  struct Case {
    const char* name;
    void (*set)(sim::DriveFaults&);
    std::vector<uint8_t> packet;
    bool completion;
    size_t reply;
    Answer answer;
    uint8_t ackByte;
    std::optional<uint8_t> completionByte;
    size_t replyBytes;
  };
  const Case cases[] = {
      {"dead drive", [](sim::DriveFaults& f) { f.deadDrive = true; }, {0x20}, false, 1, Answer::noAnswer, 0, {}, 0},
      {"refuse all", [](sim::DriveFaults& f) { f.refuseEveryCommand = true; }, {0x20}, false, 1, Answer::refused, 0x05, {}, 0},
      {"refuse one", [](sim::DriveFaults& f) { f.refuseCommand = 0x91; }, {0x91}, true, 0, Answer::refused, 0x05, {}, 0},
      {"refuse one, other ok", [](sim::DriveFaults& f) { f.refuseCommand = 0x91; }, {0x32}, false, 1, Answer::accepted, 0, {}, 1},
      {"refuse parameters", [](sim::DriveFaults& f) { f.refuseParametersOf = 0x71; }, {0x71, 0, 2, 0}, false, 0, Answer::refused, 0x06, {}, 0},
      {"silent after ack", [](sim::DriveFaults& f) { f.silentAfterAckOf = 0xC0; }, {0xC0, 1, 2, 3, 4, 5, 6}, true, 0, Answer::accepted, 0, {}, 0},
      {"completion code", [](sim::DriveFaults& f) { f.failCommand = 0x91; f.failCode = 0x33; }, {0x91}, true, 0, Answer::accepted, 0, 0x33, 0},
      {"cut reply", [](sim::DriveFaults& f) { f.cutReplyOf = 0xB0; f.cutReplyAfterBytes = 5; }, {0xB0}, true, 10, Answer::accepted, 0, 0x00, 5},
      {"cut one-byte reply", [](sim::DriveFaults& f) { f.cutReplyOf = 0x20; f.cutReplyAfterBytes = 0; }, {0x20}, false, 1, Answer::accepted, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::MachineConfig config;
    config.disc = sim::GeneratedDisc::dataDisc(100);
    sim::Machine m(config);
    CardHost host(m);
    c.set(m.drive().faults());
    auto e = host.run(c.packet, c.completion, c.reply, 300'000'000);
    EXPECT_EQ(e.answer, c.answer);
    if (c.answer == Answer::refused) {
      EXPECT_EQ(e.ackByte, c.ackByte);
    }
    if (c.completion && c.answer == Answer::accepted) {
      EXPECT_EQ(e.completion, c.completionByte);
    }
    EXPECT_EQ(e.reply.size(), c.replyBytes);
  }
}

TEST(DriveFaults, SecondControlStringCompletionCanFail) {
  sim::MachineConfig config;
  sim::Machine m(config);
  CardHost host(m);
  m.drive().faults().controlStringSecondCode = 0x10;
  ASSERT_EQ(host.simple(0xD0), 0x00);
  EXPECT_EQ(host.awaitByte(), 0x10);
  host.writeData(0x02);  // not taken as a count: the drive is back at commands
  EXPECT_EQ(host.awaitByte(), 0x05);
}

}  // namespace
