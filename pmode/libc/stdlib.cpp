// <stdlib.h>: number parsing, abs, qsort, and malloc and its kin on the
// runtime's heap arena (pmode/runtime/heap.h).
#include <stddef.h>

#include "pmode/runtime/heap.h"

extern "C" {

int isspace(int c);
void* memcpy(void* to, const void* from, size_t n);
void* memset(void* to, int value, size_t n);
void* memmove(void* to, const void* from, size_t n);

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The magnitude of the number at `s` in `base` (0: by its prefix), capped at
// `limit`; *overflow says it was; *end after the last digit (or `s` when
// there is none); *negative for a leading '-'.
unsigned long parse(const char* s, char** end, int base, unsigned long limit, bool* negative, bool* overflow) {
  const char* p = s;
  *negative = false;
  *overflow = false;
  while (isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') *negative = *p++ == '-';
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == '0' ? 8 : 10;
  }
  const char* digits = p;
  unsigned long value = 0;
  for (int d; (d = digitValue(*p)) < base; ++p) {
    if (value > (limit - static_cast<unsigned long>(d)) / static_cast<unsigned long>(base)) {
      *overflow = true;
      value = limit;
    } else if (!*overflow) {
      value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
    }
  }
  if (end) *end = const_cast<char*>(p == digits ? s : p);
  return value;
}

}  // namespace

unsigned long strtoul(const char* s, char** end, int base) {
  bool negative, overflow;
  const unsigned long v = parse(s, end, base, ~0ul, &negative, &overflow);
  if (overflow) return ~0ul;
  return negative ? 0 - v : v;
}

long strtol(const char* s, char** end, int base) {
  bool negative, overflow;
  constexpr unsigned long kMax = ~0ul >> 1;
  const unsigned long v = parse(s, end, base, kMax + 1, &negative, &overflow);
  if (!negative) return v > kMax ? static_cast<long>(kMax) : static_cast<long>(v);
  return v > kMax ? -static_cast<long>(kMax) - 1 : -static_cast<long>(v);
}

int atoi(const char* s) { return static_cast<int>(strtol(s, nullptr, 10)); }
long atol(const char* s) { return strtol(s, nullptr, 10); }

int abs(int v) { return v < 0 ? -v : v; }
long labs(long v) { return v < 0 ? -v : v; }

// Insertion sort for short runs, else a median-of-three quicksort that
// recurses into the smaller side only.
void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  char* a = static_cast<char*>(base);
  char tmp[256];
  auto at = [&](size_t i) { return a + i * size; };
  auto swap = [&](size_t i, size_t j) {
    if (i == j) return;
    char* x = at(i);
    char* y = at(j);
    for (size_t done = 0; done < size;) {
      const size_t n = size - done < sizeof(tmp) ? size - done : sizeof(tmp);
      memcpy(tmp, x + done, n);
      memcpy(x + done, y + done, n);
      memcpy(y + done, tmp, n);
      done += n;
    }
  };
  while (count > 8) {
    const size_t mid = count / 2, last = count - 1;
    if (compare(at(mid), at(0)) < 0) swap(mid, 0);
    if (compare(at(last), at(0)) < 0) swap(last, 0);
    if (compare(at(last), at(mid)) < 0) swap(last, mid);
    swap(mid, last - 1);  // the pivot out of the way
    size_t i = 0, j = last - 1;
    for (;;) {
      while (compare(at(++i), at(last - 1)) < 0) {
      }
      while (j > 0 && compare(at(last - 1), at(--j)) < 0) {
      }
      if (i >= j) break;
      swap(i, j);
    }
    swap(i, last - 1);
    const size_t left = i, right = count - i - 1;
    if (left < right) {
      qsort(a, left, size, compare);
      a = at(i + 1);
      count = right;
    } else {
      qsort(at(i + 1), right, size, compare);
      count = left;
    }
  }
  for (size_t i = 1; i < count; ++i)
    for (size_t j = i; j > 0 && compare(at(j), at(j - 1)) < 0; --j) swap(j, j - 1);
}

void* malloc(size_t bytes) { return pmode::heapAllocate(bytes ? bytes : 1); }
void free(void* p) { pmode::heapFree(p); }

void* calloc(size_t count, size_t size) {
  if (size && count > ~size_t{0} / size) return nullptr;
  void* p = malloc(count * size);
  if (p) memset(p, 0, count * size);
  return p;
}

void* realloc(void* p, size_t bytes) {
  if (!p) return malloc(bytes);
  if (bytes == 0) {
    free(p);
    return nullptr;
  }
  const size_t had = pmode::heapBlockBytes(p);
  if (bytes <= had) return p;
  void* q = malloc(bytes);
  if (!q) return nullptr;
  memcpy(q, p, had);
  free(p);
  return q;
}

}  // extern "C"
