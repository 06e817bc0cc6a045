// The 64-bit division helpers the compiler calls on i386 (libgcc's names),
// by shift and subtract: nothing here may divide 64-bit numbers itself.
#include <stdint.h>

namespace {

uint64_t divideUnsigned(uint64_t n, uint64_t d, uint64_t* remainder) {
  if ((n >> 32) == 0 && (d >> 32) == 0 && d != 0) {
    const uint32_t n32 = static_cast<uint32_t>(n), d32 = static_cast<uint32_t>(d);
    if (remainder) *remainder = n32 % d32;
    return n32 / d32;
  }
  if (d == 0) {
    // As the processor would: a division fault, not a made-up answer.
    volatile uint32_t zero = 0;
    return 1u / zero;
  }
  uint64_t q = 0, r = 0;
  for (int bit = 63; bit >= 0; --bit) {
    r = (r << 1) | ((n >> bit) & 1);
    if (r >= d) {
      r -= d;
      q |= uint64_t{1} << bit;
    }
  }
  if (remainder) *remainder = r;
  return q;
}

uint64_t magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace

extern "C" {

uint64_t __udivdi3(uint64_t n, uint64_t d) { return divideUnsigned(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r;
  divideUnsigned(n, d, &r);
  return r;
}

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* r) { return divideUnsigned(n, d, r); }

int64_t __divdi3(int64_t n, int64_t d) {
  const uint64_t q = divideUnsigned(magnitude(n), magnitude(d), nullptr);
  return (n < 0) != (d < 0) ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t r;
  divideUnsigned(magnitude(n), magnitude(d), &r);
  return n < 0 ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t* rem) {
  uint64_t r;
  const uint64_t q = divideUnsigned(magnitude(n), magnitude(d), &r);
  *rem = n < 0 ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
  return (n < 0) != (d < 0) ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

}  // extern "C"
