// The integer ceilings of the meters against the float and double
// expressions they stand for, over every value of the ranges the meters
// take and the shares of files of many sizes.
#include "install/state/rounded_fractions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(RoundedFractions, SingleFractionCeilingsAreTheFloatOnes) {
  for (uint32_t den : {1u, 3u, 7u, 10u, 30u, 100u, 300u, 999u, 1000u, 4097u, 65535u, 429497u}) {
    for (uint32_t num = 0; num <= den; num += den > 5000 ? 37 : 1) {
      const float fraction = static_cast<float>(num) / static_cast<float>(den);
      for (uint32_t k : {100u, 47u, 37u, 1u}) {
        const auto expected = static_cast<uint32_t>(std::ceil(k * static_cast<double>(fraction)));
        ASSERT_EQ(ceilOfSingleFraction(num, den, k), expected) << num << "/" << den << " x" << k;
      }
    }
  }
  EXPECT_EQ(ceilOfSingleFraction(30, 300, 100), 11u) << "a shade above 0.1";
}

TEST(RoundedFractions, DoubleShareCeilingsAreTheDoubleOnes) {
  for (uint64_t den : {1ull, 3ull, 7ull, 100ull, 12345ull, 1457664ull, 4000000000ull, 4294967295ull}) {
    for (uint64_t step : {1ull, 7ull, 1000003ull}) {
      for (uint64_t num = 0; num <= den && num < 200 * step; num += step) {
        const auto expected = static_cast<uint32_t>(std::ceil(static_cast<double>(num) / den * 100.0));
        ASSERT_EQ(ceilOfDoubleFractionTimes(num, den, 100), expected) << num << "/" << den;
      }
    }
  }
  // Where the double product lands a shade above an integer: 7 of 100.
  EXPECT_EQ(ceilOfDoubleFractionTimes(7, 100, 100), static_cast<uint32_t>(std::ceil(7.0 / 100 * 100.0)));
  EXPECT_EQ(ceilOfDoubleFractionTimes(7, 100, 100), 8u);
}

TEST(RoundedFractions, QuotientCeilings) {
  EXPECT_EQ(ceilOfQuotient(0, 10000), 0u);
  EXPECT_EQ(ceilOfQuotient(1, 10000), 1u);
  EXPECT_EQ(ceilOfQuotient(10000, 10000), 1u);
  EXPECT_EQ(ceilOfQuotient(10001, 10000), 2u);
  EXPECT_EQ(ceilOfQuotient(4294967295u, 10000), 429497u);
}

}  // namespace
