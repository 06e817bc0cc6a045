// The C library's memory and string functions (<string.h>). Built with
// -fno-tree-loop-distribute-patterns, so that the compiler does not turn
// these loops back into calls of themselves.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  unsigned char* d = static_cast<unsigned char*>(to);
  const unsigned char* s = static_cast<const unsigned char*>(from);
  // The OR of both addresses has its low two bits clear only when both are 4-aligned: 0x1000 and
  // 0x2002 give 2, so that copy goes byte by byte. After the word loop at most 3 bytes are left.
  if (((reinterpret_cast<uintptr_t>(d) | reinterpret_cast<uintptr_t>(s)) & 3) == 0) {
    for (; n >= 4; n -= 4, d += 4, s += 4) *reinterpret_cast<uint32_t*>(d) = *reinterpret_cast<const uint32_t*>(s);
  }
  while (n--) *d++ = *s++;
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  unsigned char* d = static_cast<unsigned char*>(to);
  const unsigned char* s = static_cast<const unsigned char*>(from);
  if (d == s || n == 0) return to;
  // A destination below the source may still overlap it. That works because memcpy above copies
  // strictly upwards, so each byte is read before it is overwritten; keep that order. Otherwise
  // the copy runs from the top: with to = from + 1 and n = 3, from[2] is moved before from[1]
  // lands on it.
  if (d < s || d >= s + n) return memcpy(to, from, n);
  while (n--) d[n] = s[n];
  return to;
}

void* memset(void* to, int value, size_t n) {
  unsigned char* d = static_cast<unsigned char*>(to);
  const unsigned char v = static_cast<unsigned char>(value);
  if ((reinterpret_cast<uintptr_t>(d) & 3) == 0) {
    // The multiplication repeats the byte in all four places: 0xAB becomes 0xABABABAB.
    const uint32_t v4 = v * 0x01010101u;
    for (; n >= 4; n -= 4, d += 4) *reinterpret_cast<uint32_t*>(d) = v4;
  }
  while (n--) *d++ = v;
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  // Bytes compare as unsigned, so 0x80 ranks above 0x7F.
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

void* memchr(const void* s, int c, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(s);
  for (size_t i = 0; i < n; ++i)
    if (p[i] == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p + i);
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

size_t strnlen(const char* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

int strcmp(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int strncmp(const char* a, const char* b, size_t n) {
  for (; n; --n, ++a, ++b) {
    if (*a != *b) return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
    if (!*a) return 0;
  }
  return 0;
}

char* strchr(const char* s, int c) {
  for (;; ++s) {
    // Testing for c before the end lets c = 0 find the terminator itself.
    if (*s == static_cast<char>(c)) return const_cast<char*>(s);
    if (!*s) return nullptr;
  }
}

char* strrchr(const char* s, int c) {
  const char* found = nullptr;
  for (;; ++s) {
    if (*s == static_cast<char>(c)) found = s;
    if (!*s) return const_cast<char*>(found);
  }
}

char* strcpy(char* to, const char* from) {
  char* d = to;
  while ((*d++ = *from++)) {
  }
  return to;
}

// As the standard has it: padded with NULs to n, and not ended when the
// source is as long as n or longer.
char* strncpy(char* to, const char* from, size_t n) {
  size_t i = 0;
  for (; i < n && from[i]; ++i) to[i] = from[i];
  for (; i < n; ++i) to[i] = 0;
  return to;
}

char* strcat(char* to, const char* from) {
  strcpy(to + strlen(to), from);
  return to;
}

char* strncat(char* to, const char* from, size_t n) {
  // n limits only the bytes taken from `from`; the NUL comes on top, so `to` needs room for
  // strlen(to) + n + 1 bytes at most.
  char* d = to + strlen(to);
  while (n-- && *from) *d++ = *from++;
  *d = 0;
  return to;
}

char* strstr(const char* haystack, const char* needle) {
  const size_t n = strlen(needle);
  for (; *haystack; ++haystack)
    if (strncmp(haystack, needle, n) == 0) return const_cast<char*>(haystack);
  // An empty needle matches at once; with an empty haystack too, the loop never runs and the
  // answer points at the terminator.
  return n == 0 ? const_cast<char*>(haystack) : nullptr;
}

}  // extern "C"
