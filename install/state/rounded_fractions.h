// The meters' fractions as the installer has always computed them, in
// binary floating point, but with integers alone: INSTALL.EXE then runs on
// a 386 without a coprocessor. A quotient of two integers rounded as IEEE
// single or double precision rounds it (to nearest, ties to even), and the
// ceilings taken of it and of its products, give exactly what the float and
// double expressions give, the rounding's shades included (30 of 300 as a
// single-precision fraction is a shade above 0.1, and its ceiling in
// percent is 11).
#pragma once

#include <stdint.h>

// ceil(k * (float)num / (float)den) with the quotient in single precision
// and the product exact (as in double): num <= den < 2^24, den > 0, k < 2^24.
uint32_t ceilOfSingleFraction(uint32_t num, uint32_t den, uint32_t k);

// ceil((double)num / den * k) with both steps rounded in double precision:
// num < 2^53, 0 < den < 2^62, k < 2^10, and the result below 2^32.
uint32_t ceilOfDoubleFractionTimes(uint64_t num, uint64_t den, uint32_t k);

// ceil((double)num / den) for any num and den > 0: the quotient is never
// near enough to an integer for the rounding to cross one.
inline uint32_t ceilOfQuotient(uint32_t num, uint32_t den) {
  return static_cast<uint32_t>((uint64_t{num} + den - 1) / den);
}
