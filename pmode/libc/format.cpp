// snprintf and its kin (<stdio.h>) into a buffer: %d %i %u %x %X %o %c %s
// %p %%, the l and ll sizes (h and hh read as int), width and precision
// (also as *), and the '-', '0', '+' and ' ' flags. Nothing is written to
// a file: a program prints the buffer itself.
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

extern "C" size_t strnlen(const char* s, size_t max);

namespace {

// Writes what fits, counts everything.
struct Output {
  char* buffer;
  size_t capacity;
  size_t count = 0;
  void put(char c) {
    if (count + 1 < capacity) buffer[count] = c;
    ++count;
  }
  void repeat(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
};

// One conversion's flags, width and precision (%-08.3d).
struct Conversion {
  bool left = false, zero = false, plus = false, space = false;
  int width = 0;
  int precision = -1;
};

// Without dividing 64-bit numbers when they fit 32 bits.
int digits(uint64_t v, unsigned base, bool upper, char* out) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int n = 0;
  do {
    if ((v >> 32) == 0) {
      uint32_t v32 = static_cast<uint32_t>(v);
      do {
        out[n++] = set[v32 % base];
        v32 /= base;
      } while (v32);
      break;
    }
    out[n++] = set[v % base];
    v /= base;
  } while (v);
  return n;  // least significant first
}

void number(Output& o, const Conversion& s, uint64_t magnitude, bool negative, unsigned base, bool upper) {
  char reversed[24];
  int n = digits(magnitude, base, upper, reversed);
  if (s.precision == 0 && magnitude == 0) n = 0;
  const char sign = negative ? '-' : s.plus ? '+' : s.space ? ' ' : 0;
  const int zeros = s.precision > n ? s.precision - n : 0;
  const int body = n + zeros + (sign ? 1 : 0);
  const int pad = s.width > body ? s.width - body : 0;
  const bool zero_pad = s.zero && !s.left && s.precision < 0;
  if (!s.left && !zero_pad) o.repeat(' ', pad);
  if (sign) o.put(sign);
  if (zero_pad) o.repeat('0', pad);
  o.repeat('0', zeros);
  while (n) o.put(reversed[--n]);
  if (s.left) o.repeat(' ', pad);
}

void text(Output& o, const Conversion& s, const char* t) {
  if (!t) t = "(null)";
  const int n = static_cast<int>(strnlen(t, s.precision < 0 ? ~size_t{0} : static_cast<size_t>(s.precision)));
  const int pad = s.width > n ? s.width - n : 0;
  if (!s.left) o.repeat(' ', pad);
  for (int i = 0; i < n; ++i) o.put(t[i]);
  if (s.left) o.repeat(' ', pad);
}

}  // namespace

extern "C" {

int vsnprintf(char* buffer, size_t capacity, const char* format, va_list args) {
  Output o{buffer, capacity};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    Conversion s;
    for (;; ++f) {
      const char c = f[1];
      if (c == '-') s.left = true;
      else if (c == '0') s.zero = true;
      else if (c == '+') s.plus = true;
      else if (c == ' ') s.space = true;
      else break;
    }
    ++f;
    if (*f == '*') {
      s.width = va_arg(args, int);
      if (s.width < 0) {
        s.left = true;
        s.width = -s.width;
      }
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') s.width = s.width * 10 + (*f++ - '0');
    }
    if (*f == '.') {
      ++f;
      s.precision = 0;
      if (*f == '*') {
        s.precision = va_arg(args, int);
        ++f;
      } else {
        while (*f >= '0' && *f <= '9') s.precision = s.precision * 10 + (*f++ - '0');
      }
    }
    int longs = 0;
    while (*f == 'l' || *f == 'h' || *f == 'z') {
      if (*f == 'l') ++longs;
      ++f;
    }
    const bool wide = longs >= 2;
    switch (*f) {
      case 'd':
      case 'i': {
        const int64_t v = wide ? va_arg(args, long long) : longs ? va_arg(args, long) : va_arg(args, int);
        number(o, s, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        const uint64_t v = wide ? va_arg(args, unsigned long long) : longs ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        number(o, s, v, false, *f == 'u' ? 10 : *f == 'o' ? 8 : 16, *f == 'X');
        break;
      }
      case 'p': {
        o.put('0');
        o.put('x');
        Conversion hex;
        hex.zero = true;
        hex.width = 8;
        number(o, hex, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, false);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        const char one[2] = {c, 0};
        if (c == 0) {
          // A NUL character is written, not taken for the string's end.
          if (!s.left) o.repeat(' ', s.width - 1);
          o.put(0);
          if (s.left) o.repeat(' ', s.width - 1);
        } else {
          text(o, s, one);
        }
        break;
      }
      case 's':
        text(o, s, va_arg(args, const char*));
        break;
      case '%':
        o.put('%');
        break;
      case 0:
        --f;  // a lone '%' at the end
        break;
      default:
        o.put('%');
        o.put(*f);
        break;
    }
  }
  if (capacity) buffer[o.count < capacity ? o.count : capacity - 1] = 0;
  return static_cast<int>(o.count);
}

int snprintf(char* buffer, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buffer, capacity, format, args);
  va_end(args);
  return n;
}

int vsprintf(char* buffer, const char* format, va_list args) { return vsnprintf(buffer, ~size_t{0} >> 1, format, args); }

int sprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsprintf(buffer, format, args);
  va_end(args);
  return n;
}

}  // extern "C"
