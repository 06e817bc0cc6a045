// The installer's delay, switched off for tests.
#include <gtest/gtest.h>

#include "dos/delay.h"

namespace {

TEST(Delay, WithoutSleepingItStillCountsWhatWasAskedFor) {
  dos::setDelaySleeps(false);
  dos::resetDelayedTotal();
  dos::delay(200);
  dos::delay(1000);
  dos::delay(0);
  EXPECT_EQ(dos::delayedTotalMs(), 1200u);
  dos::resetDelayedTotal();
  EXPECT_EQ(dos::delayedTotalMs(), 0u);
  dos::setDelaySleeps(true);
}

}  // namespace
