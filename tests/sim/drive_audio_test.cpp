// Audio play in virtual time, pause and resume, and the Q sub-channel frames
// the drive answers to B0h: position frames, catalogue frames and, after
// 70h, the lead-in's table of contents.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "card_host.h"
#include "sim/disc/generated_disc.h"
#include "tests/support/hex_text.h"

namespace {

using simtest::Answer;
using simtest::CardHost;
using test_support::hexBytes;
namespace st = sim::drive_status;

constexpr uint64_t kSecond = 1'000'000'000ull;

uint8_t bcd(uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); }

std::vector<uint8_t> playPacket(uint32_t start, uint32_t end) {
  return {0xA0, bcd(start / 4500), bcd(start / 75 % 60), bcd(start % 75),
          bcd(end / 4500), bcd(end / 75 % 60), bcd(end % 75)};
}

struct AudioFixture : ::testing::Test {
  void SetUp() override {
    m.clock().advance(2 * kSecond);
    ASSERT_TRUE(host.query(0x20));
  }
  uint8_t activity() { return *host.query(0x20) & st::kActivityMask; }
  std::vector<uint8_t> q() {
    auto e = host.run({0xB0}, true, 10);
    EXPECT_EQ(e.completion, 0x00);
    return e.reply;
  }
  // A position frame (ADR 1), skipping catalogue frames.
  std::vector<uint8_t> positionQ() {
    for (int i = 0; i < 100; ++i) {
      auto f = q();
      if ((f[0] & 0x0F) == 1) return f;
      m.clock().advance(5'000'000);
    }
    return {};
  }

  // Three audio tracks of 60 s each, the second and third with a 2-second pregap.
  std::shared_ptr<sim::Disc> disc = [] {
    sim::DiscLayout l;
    l.tracks = {{true, 4500, 0, {}}, {true, 4500, 150, {}}, {true, 4500, 150, {}}};
    l.catalog = "4006381333931";
    return std::make_shared<sim::GeneratedDisc>(l);
  }();
  sim::Machine m{[this] {
    sim::MachineConfig c;
    c.disc = disc;
    return c;
  }()};
  CardHost host{m};
};

TEST_F(AudioFixture, PlayEndsByItselfAfterItsLength) {
  auto e = host.run(playPacket(150, 150 + 750), true, 0);
  ASSERT_EQ(e.completion, 0x00);
  const uint64_t started = host.nowNs();
  EXPECT_EQ(activity(), st::kPlaying);
  m.clock().advance(9 * kSecond);
  EXPECT_EQ(activity(), st::kPlaying);
  EXPECT_NEAR(m.drive().headFrame(), 150 + 9 * 75, 2);
  m.clock().advance(started + 10 * kSecond + 20'000'000 - host.nowNs());
  EXPECT_EQ(activity(), st::kIdle);
  EXPECT_EQ(m.drive().headFrame(), 900u);
}

TEST_F(AudioFixture, StopHoldsAPlayAndResumeContinuesIt) {
  ASSERT_EQ(host.run(playPacket(150, 150 + 750), true, 0).completion, 0x00);
  m.clock().advance(2 * kSecond);
  ASSERT_EQ(host.simple(0x80), 0x00);
  EXPECT_EQ(activity(), st::kPaused);
  const uint32_t held = m.drive().headFrame();
  m.clock().advance(5 * kSecond);
  EXPECT_EQ(m.drive().headFrame(), held);
  auto f = positionQ();
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[9], bcd(held % 75)) << hexBytes(f);

  ASSERT_EQ(host.simple(0x82), 0x00);
  EXPECT_EQ(activity(), st::kPlaying);
  m.clock().advance(9 * kSecond);
  EXPECT_EQ(activity(), st::kIdle);

  // A second stop with nothing playing comes to rest; resume then has
  // nothing to continue.
  ASSERT_EQ(host.simple(0x80), 0x00);
  EXPECT_EQ(host.simple(0x82), static_cast<uint8_t>(sim::DriveError::invalidRequest));
}

TEST_F(AudioFixture, PlayTracksRunsFromTheFirstTrackToTheStartOfTheNext) {
  ASSERT_EQ(host.run({0xA2, 0x02, 0x02}, true, 0).completion, 0x00);
  EXPECT_EQ(m.drive().headFrame(), disc->tracks()[1].index1Frame);
  EXPECT_EQ(m.drive().playEndFrame(), disc->tracks()[2].index0Frame);
  EXPECT_EQ(host.run({0xA2, 0x07, 0x08}, true, 0).completion, static_cast<uint8_t>(sim::DriveError::noSuchTrack));
}

TEST_F(AudioFixture, PlayIsEndedByTrayResetReadAndSpinDown) {
  struct Case {
    const char* name;
    void (*act)(CardHost&);
  };
  const Case cases[] = {
      {"open tray", [](CardHost& h) { h.simple(0x90); }},
      {"reset", [](CardHost& h) { h.writeReset(); }},
      {"seek", [](CardHost& h) { h.sendCommand({0x71, 0x00, 0x30, 0x00}); }},
      {"spin down", [](CardHost& h) { h.simple(0x50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(host.run(playPacket(150, 150 + 7500), true, 0).completion, 0x00);
    ASSERT_EQ(m.drive().headMode(), sim::HeadMode::playing);
    c.act(host);
    m.clock().advance(kSecond);
    EXPECT_NE(m.drive().headMode(), sim::HeadMode::playing);
    EXPECT_NE(m.drive().headMode(), sim::HeadMode::paused);
    m.closeTray();
  }
}

TEST_F(AudioFixture, PlayRequestsTheDriveCannotDo) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packet;
    uint8_t code;
  };
  const uint32_t lead_out = disc->leadOutFrame();
  const Case cases[] = {
      {"end before start", playPacket(1000, 900), 0x10},
      {"start at the lead-out", playPacket(lead_out, lead_out + 10), 0x11},
      {"tracks backwards", {0xA2, 0x03, 0x01}, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.run(c.packet, true, 0).completion, c.code);
  }
  // Start equal to end: nothing to play, and no error.
  EXPECT_EQ(host.run(playPacket(1000, 1000), true, 0).completion, 0x00);
  EXPECT_EQ(activity(), st::kIdle);
}

TEST_F(AudioFixture, PlayThatDoesNotStartCompletesAllTheSame) {
  m.drive().faults().playDoesNotStart = true;
  ASSERT_EQ(host.run(playPacket(150, 900), true, 0).completion, 0x00);
  EXPECT_EQ(activity(), st::kIdle);
}

TEST_F(AudioFixture, PositionFramesCountDownInAPregapAndUpAfterIndex01) {
  const sim::Track& t2 = disc->tracks()[1];
  ASSERT_EQ(host.run(playPacket(t2.index0Frame + 50, t2.index1Frame + 750), true, 0).completion, 0x00);
  auto f = positionQ();
  ASSERT_EQ(f.size(), 10u);
  // CONTROL/ADR, TNO, INDEX 0, 00:01:25 to INDEX 01, zero, absolute time.
  const uint32_t abs = t2.index0Frame + 50;
  EXPECT_EQ(f, (std::vector<uint8_t>{0x01, 0x02, 0x00, 0x00, 0x01, 0x25, 0x00, bcd(abs / 4500), bcd(abs / 75 % 60),
                                     bcd(abs % 75)}))
      << hexBytes(f);
  m.clock().advance(3 * kSecond);
  f = positionQ();
  EXPECT_EQ(f[2], 0x01) << hexBytes(f);
  EXPECT_EQ(f[3], 0x00);
  EXPECT_EQ(f[4], 0x01) << hexBytes(f);  // a second or so into the track
}

TEST_F(AudioFixture, CatalogueFramesComeAboutOneInTen) {
  int adr2 = 0;
  std::vector<uint8_t> catalogue;
  for (int i = 0; i < 300; ++i) {
    auto f = q();
    if ((f[0] & 0x0F) == 2) {
      ++adr2;
      catalogue = f;
    }
    m.clock().advance(13'333'333 - 1'000'000);  // about one subcode frame per read
  }
  EXPECT_GT(adr2, 15);
  EXPECT_LT(adr2, 50);
  ASSERT_EQ(catalogue.size(), 10u);
  EXPECT_EQ((std::vector<uint8_t>(catalogue.begin() + 1, catalogue.begin() + 9)),
            (std::vector<uint8_t>{0x40, 0x06, 0x38, 0x13, 0x33, 0x93, 0x10, 0x00}))
      << hexBytes(catalogue);
}

TEST_F(AudioFixture, FramesRepeatWhenPolledFasterThanTheSubcodeRate) {
  ASSERT_EQ(host.run(playPacket(150, 4000), true, 0).completion, 0x00);
  auto a = positionQ();
  auto b = positionQ();
  EXPECT_EQ(a, b) << hexBytes(a) << "/ " << hexBytes(b);
}

// Lead-in records, as a table-of-contents scan collects them.
std::map<uint8_t, std::vector<uint8_t>> scanLeadIn(sim::Machine& m, CardHost& host, int reads,
                                                    std::vector<uint8_t>* order = nullptr) {
  std::map<uint8_t, std::vector<uint8_t>> records;
  for (int i = 0; i < reads; ++i) {
    auto e = host.run({0xB0}, true, 10);
    if (e.reply.size() != 10 || (e.reply[0] & 0x0F) != 1) continue;
    EXPECT_EQ(e.reply[1], 0x00) << hexBytes(e.reply);
    if (order && (order->empty() || order->back() != e.reply[2])) order->push_back(e.reply[2]);
    records[e.reply[2]] = e.reply;
    m.clock().advance(5'000'000);
  }
  return records;
}

TEST_F(AudioFixture, LeadInDeliversEveryTableOfContentsRecordInTurn) {
  ASSERT_EQ(host.simple(0x70), 0x00);
  std::vector<uint8_t> order;
  auto records = scanLeadIn(m, host, 120, &order);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0xA0][7], 0x01);
  EXPECT_EQ(records[0xA0][8], 0x00);  // disc type
  EXPECT_EQ(records[0xA1][7], 0x03);
  const uint32_t lo = disc->leadOutFrame();
  EXPECT_EQ((std::vector<uint8_t>(records[0xA2].begin() + 7, records[0xA2].end())),
            (std::vector<uint8_t>{bcd(lo / 4500), bcd(lo / 75 % 60), bcd(lo % 75)}));
  EXPECT_EQ((std::vector<uint8_t>(records[0x02].begin() + 7, records[0x02].end())),
            (std::vector<uint8_t>{0x01, 0x04, 0x00}));  // track 2's INDEX 01 is at 01:04:00
  // In turn: tracks, then A0-A2, cycling.
  ASSERT_GE(order.size(), 6u);
  const std::vector<uint8_t> cycle = {0x01, 0x02, 0x03, 0xA0, 0xA1, 0xA2};
  auto at = std::find(cycle.begin(), cycle.end(), order[0]) - cycle.begin();
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], cycle[(at + i) % 6]) << i;

  // 80h leaves the lead-in, and the pickup rests at the first track's start.
  ASSERT_EQ(host.simple(0x80), 0x00);
  auto f = positionQ();
  EXPECT_EQ((std::vector<uint8_t>{f[1], f[2], f[7], f[8], f[9]}), (std::vector<uint8_t>{0x01, 0x01, 0x00, 0x02, 0x00}))
      << hexBytes(f);
}

TEST_F(AudioFixture, ScrambledLeadInStillDeliversEveryRecordButOutOfOrder) {
  m.drive().faults().scrambleLeadIn = true;
  ASSERT_EQ(host.simple(0x70), 0x00);
  std::vector<uint8_t> order;
  auto records = scanLeadIn(m, host, 400, &order);
  EXPECT_EQ(records.size(), 6u);
  const std::vector<uint8_t> cycle = {0x01, 0x02, 0x03, 0xA0, 0xA1, 0xA2};
  int out_of_turn = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    auto a = std::find(cycle.begin(), cycle.end(), order[i - 1]) - cycle.begin();
    if (order[i] != cycle[(a + 1) % 6]) ++out_of_turn;
  }
  EXPECT_GT(out_of_turn, 5);
}

TEST_F(AudioFixture, SpinDownCostsASpinUpAtTheNextMovement) {
  ASSERT_EQ(host.simple(0x50), 0x00);
  ASSERT_EQ(host.sendCommand({0x71, 0x00, 0x30, 0x00}), Answer::accepted);
  EXPECT_EQ(activity(), st::kSpinningUp);
  m.clock().advance(m.drive().timing().spinUpNs + 10'000'000);
  EXPECT_EQ(activity(), st::kSeeking);
  m.clock().advance(kSecond);
  EXPECT_EQ(*host.query(0x20) & 0x3C, st::kDataMode);
}

}  // namespace

namespace {

TEST(QChannelIsrc, TrackWithAnIsrcSendsAdr3FramesNowAndThen) {
  sim::DiscLayout l;
  l.tracks = {{true, 4500, 0, "USRC17607839"}};
  sim::MachineConfig c;
  c.disc = std::make_shared<sim::GeneratedDisc>(l);
  sim::Machine m(c);
  CardHost host(m);
  std::vector<uint8_t> isrc;
  for (int i = 0; i < 40 && isrc.empty(); ++i) {
    auto e = host.run({0xB0}, true, 10);
    if ((e.reply[0] & 0x0F) == 3) isrc = e.reply;
    m.clock().advance(13'000'000);
  }
  ASSERT_EQ(isrc.size(), 10u);
  // U S R C 1 in 6-bit code: 25h 23h 22h 13h 01h, then 7607839 in BCD.
  EXPECT_EQ((std::vector<uint8_t>(isrc.begin() + 1, isrc.begin() + 9)),
            (std::vector<uint8_t>{0x96, 0x38, 0x93, 0x04, 0x76, 0x07, 0x83, 0x90}))
      << hexBytes(isrc);
}

TEST(QChannelSpindle, SubcodeCannotBeReadUntilTheDiscIsUpToSpeed) {
  sim::MachineConfig c;
  c.disc = sim::GeneratedDisc::audioDisc(2, 4500);
  sim::Machine m(c);
  CardHost host(m);
  m.clock().advance(2 * kSecond);
  ASSERT_EQ(host.simple(0x50), 0x00);
  const uint64_t t0 = host.nowNs();
  auto e = host.run({0xB0}, true, 10);
  ASSERT_EQ(e.completion, 0x00);
  EXPECT_GE(host.nowNs() - t0, m.drive().timing().spinUpNs);
}

}  // namespace
