// Finding the card: direct access first, then the two indexed layouts.
// Host build only: these call DriveService directly, and VEL001.SYS has no entry but strategy and interrupt.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace controltest {
namespace {

using namespace driver;

class ControlDetectTest : public ControlTest {};

TEST_F(ControlDetectTest, NoCardMeansThreeResetWritesFifteenTicksAndDriveError) {
  start(withoutCard());
  const uint64_t before = elapsedTicks();

  Outcome got = callOutcome(svcDetectInterface);

  EXPECT_EQ(got.error, errDriveError) << got;
  EXPECT_EQ(elapsedTicks() - before, 15u);
  const std::vector<std::string> expected = {
      "out 301 00", "in 301 FF",                              // direct
      "out 203 02", "out 200 00", "out 203 02", "in 200 FF",  // indexed, status index 2
      "out 203 01", "out 200 00", "out 203 01", "in 200 FF",  // indexed, status index 1
  };
  EXPECT_EQ(foldedTrace(trace()), expected) << formatTrace(trace());
  // Left in indexed access with the second layout.
  EXPECT_EQ(block().indexedAccess, 1);
  EXPECT_EQ(block().controlIndex, 2);
  EXPECT_EQ(block().statusIndex, 1);
  EXPECT_EQ(block().dataIndex, 0);
}

// Without /P: the indexed attempts look at 200h/203h while the direct one
// looks at 301h; with /P: all three look at the given base.
TEST_F(ControlDetectTest, EachAccessModeIsFoundWhereTheCardAnswers) {
  struct Case {
    const char* name;
    sim::AccessMode mode;
    uint16_t cardBase;
    uint16_t switchBase;  // 0: no /P:
    std::vector<std::string> trace;
    uint8_t indexed, controlIndex, statusIndex;
    uint64_t pauseTicks;
  };
  const Case cases[] = {
      {"direct at 300h", sim::AccessMode::direct, 0x300, 0,
       {"out 301 00", "in 301 DE"}, 0, 1, 2, 5},
      {"first layout at 200h", sim::AccessMode::indexedFirst, 0x200, 0,
       {"out 301 00", "in 301 FF", "out 203 02", "out 200 00", "out 203 02", "in 200 DE"}, 1, 1, 2, 10},
      {"second layout at 200h", sim::AccessMode::indexedSecond, 0x200, 0,
       {"out 301 00", "in 301 FF", "out 203 02", "out 200 00", "out 203 02", "in 200 FF",
        "out 203 01", "out 200 00", "out 203 01", "in 200 DE"}, 1, 2, 1, 15},
      {"direct at 340h", sim::AccessMode::direct, 0x340, 0x340,
       {"out 341 00", "in 341 DE"}, 0, 1, 2, 5},
      {"first layout at 340h", sim::AccessMode::indexedFirst, 0x340, 0x340,
       {"out 341 00", "in 341 FF", "out 343 02", "out 340 00", "out 343 02", "in 340 DE"}, 1, 1, 2, 10},
  };
  for (const Case& c : cases) {
    start(cardAt(c.cardBase, c.mode));
    if (c.switchBase != 0) setBasePort(c.switchBase);
    const uint64_t before = elapsedTicks();

    Outcome got = callOutcome(svcDetectInterface);

    EXPECT_EQ(got, (Outcome{errNone, c.indexed})) << c.name;
    EXPECT_EQ(foldedTrace(trace()), c.trace) << c.name << "\n" << formatTrace(trace());
    EXPECT_EQ(elapsedTicks() - before, c.pauseTicks) << c.name;
    EXPECT_EQ(block().indexedAccess, c.indexed) << c.name;
    EXPECT_EQ(block().controlIndex, c.controlIndex) << c.name;
    EXPECT_EQ(block().statusIndex, c.statusIndex) << c.name;
    EXPECT_EQ(block().dataIndex, 0) << c.name;
  }
}

TEST_F(ControlDetectTest, ResetWritesTheStatusRegisterAndWaitsFifteenTicks) {
  struct Case {
    sim::AccessMode mode;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {sim::AccessMode::direct, {"out 301 00"}},
      {sim::AccessMode::indexedFirst, {"out 303 02", "out 300 00"}},
      {sim::AccessMode::indexedSecond, {"out 303 01", "out 300 00"}},
  };
  for (const Case& c : cases) {
    start(cardAt(0x300, c.mode));
    setBasePort(0x300);
    detectAndSettle();
    const uint64_t before = elapsedTicks();

    Outcome got = callOutcome(svcResetDrive);

    EXPECT_EQ(got, (Outcome{errNone, 0x00}));
    EXPECT_EQ(foldedTrace(trace()), c.trace) << formatTrace(trace());
    EXPECT_EQ(elapsedTicks() - before, 15u);
    // The drive answers again afterwards.
    EXPECT_EQ(callOutcome(svcGetStatus).error, errNone);
  }
}

}  // namespace
}  // namespace controltest
