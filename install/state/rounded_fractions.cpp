#include "install/state/rounded_fractions.h"

namespace {

// num / den rounded to `bits` significant bits, to nearest, ties to even:
// the value mantissa / 2^exponent, mantissa below 2^bits (or equal to it
// when the rounding carried). num > 0.
struct Rounded {
  uint64_t mantissa = 0;
  int exponent = 0;
};

Rounded roundedQuotient(uint64_t num, uint64_t den, int bits) {
  // Long division one bit at a time: the remainder stays below den, so
  // nothing overflows for den below 2^62.
  uint64_t quotient = num / den;
  uint64_t remainder = num % den;
  int exponent = 0;
  const uint64_t top = uint64_t{1} << (bits - 1);
  while (quotient < top) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= den) {
      remainder -= den;
      quotient |= 1;
    }
    ++exponent;
  }
  // A quotient longer than `bits` (num > den): its low bits are rounded off.
  int dropped = 0;
  while ((quotient >> dropped) >= (top << 1)) ++dropped;
  Rounded r;
  if (dropped > 0) {
    const uint64_t half = uint64_t{1} << (dropped - 1);
    const uint64_t low = quotient & ((uint64_t{1} << dropped) - 1);
    r.mantissa = quotient >> dropped;
    const bool above_half = low > half || (low == half && remainder != 0);
    if (above_half || (low == half && remainder == 0 && (r.mantissa & 1))) ++r.mantissa;
    r.exponent = exponent - dropped;
    return r;
  }
  r.mantissa = quotient;
  r.exponent = exponent;
  const uint64_t twice = remainder << 1;
  if (twice > den || (twice == den && (quotient & 1))) ++r.mantissa;
  return r;
}

// ceil(mantissa / 2^exponent), exponent >= 0.
uint64_t ceilOf(uint64_t mantissa, int exponent) {
  if (exponent == 0) return mantissa;
  if (exponent >= 64) return mantissa != 0 ? 1 : 0;
  return (mantissa >> exponent) + ((mantissa & ((uint64_t{1} << exponent) - 1)) != 0 ? 1 : 0);
}

}  // namespace

uint32_t ceilOfSingleFraction(uint32_t num, uint32_t den, uint32_t k) {
  if (num == 0) return 0;
  const Rounded f = roundedQuotient(num, den, 24);
  return static_cast<uint32_t>(ceilOf(f.mantissa * k, f.exponent));
}

uint32_t ceilOfDoubleFractionTimes(uint64_t num, uint64_t den, uint32_t k) {
  if (num == 0 || k == 0) return 0;
  const Rounded f = roundedQuotient(num, den, 53);
  // The product, up to 63 bits, rounded to 53 again.
  const Rounded p = roundedQuotient(f.mantissa * k, 1, 53);
  return static_cast<uint32_t>(ceilOf(p.mantissa, f.exponent + p.exponent));
}
