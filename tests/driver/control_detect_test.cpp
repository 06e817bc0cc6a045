// Finding the card: direct access first, then the two indexed layouts.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace controltest {
namespace {

using namespace driver;

class ControlDetectTest : public ControlTest {};

TEST_F(ControlDetectTest, NoCardMeansThreeResetWritesFifteenTicksAndDriveError) {
  const uint64_t before = elapsedTicks();

  Outcome got = callOutcome(svcDetectInterface);

  EXPECT_EQ(got.error, errDriveError) << got;
  EXPECT_EQ(elapsedTicks() - before, 15u);
  const std::vector<std::string> expected = {
      "out 301 00", "in 301 FF",                                 // direct
      "out 203 02", "out 200 00", "out 203 02", "in 200 FF",     // indexed, status index 2
      "out 203 01", "out 200 00", "out 203 01", "in 200 FF",     // indexed, status index 1
  };
  EXPECT_EQ(foldedTrace(trace()), expected) << formatTrace(trace());
  // Left in indexed access with the second layout.
  EXPECT_EQ(block().indexedAccess, 1);
  EXPECT_EQ(block().controlIndex, 2);
  EXPECT_EQ(block().statusIndex, 1);
  EXPECT_EQ(block().dataIndex, 0);
}

}  // namespace
}  // namespace controltest
