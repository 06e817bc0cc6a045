// ceil and floor on IEEE doubles by their bits: exact for every value, and
// no rounding-mode changes of the x87.
#include <stdint.h>

extern "C" void* memcpy(void* to, const void* from, __SIZE_TYPE__ n);

namespace {

uint64_t bitsOf(double v) {
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  return b;
}
double fromBits(uint64_t b) {
  double v;
  memcpy(&v, &b, sizeof v);
  return v;
}

// Toward minus infinity when `down`, else toward plus infinity.
double roundToWhole(double v, bool down) {
  const uint64_t b = bitsOf(v);
  const int exponent = static_cast<int>((b >> 52) & 0x7FF) - 1023;
  const bool negative = (b >> 63) != 0;
  if (exponent >= 52) return v;  // whole already, or NaN and infinity
  if (exponent < 0) {
    if ((b << 1) == 0) return v;  // zero keeps its sign
    if (negative) return down ? -1.0 : -0.0;
    return down ? 0.0 : 1.0;
  }
  const uint64_t fraction = (uint64_t{1} << (52 - exponent)) - 1;
  if ((b & fraction) == 0) return v;
  uint64_t whole = b & ~fraction;
  if (negative == down) whole += fraction + 1;  // away from zero
  return fromBits(whole);
}

}  // namespace

extern "C" {

double floor(double v) { return roundToWhole(v, true); }
double ceil(double v) { return roundToWhole(v, false); }

}  // extern "C"
