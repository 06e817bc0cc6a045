// <stdio.h>'s output to the console: stdout and stderr are DOS's handles 1
// and 2 in text mode (each '\n' goes out as CR LF, as DOS C libraries write
// it), written through int 21h function 40h with nothing buffered (so
// fflush has nothing to do). There is no stdin, and no file is opened
// here: a program opens files through DOS itself.
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "pmode/real_call.h"

// glibc's headers name the type; what it holds is ours.
struct _IO_FILE {
  uint16_t handle;
  bool failed;
};

extern "C" {

size_t strlen(const char* s);
int vsnprintf(char* buffer, size_t capacity, const char* format, va_list args);

namespace {

_IO_FILE standard_output{1, false};
_IO_FILE standard_error{2, false};

constexpr int kEof = -1;

// Everything, in transfer-buffer pieces; false when DOS wrote less.
bool writeAll(_IO_FILE* f, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  char* buffer = static_cast<char*>(pmode::transferBuffer());
  while (n > 0) {
    size_t piece = 0;
    while (n > 0 && piece + 2 <= pmode::kTransferBytes) {
      if (*p == '\n') buffer[piece++] = '\r';
      buffer[piece++] = *p++;
      --n;
    }
    pmode::RealRegisters r;
    r.eax = 0x4000;
    r.ebx = f->handle;
    r.ecx = static_cast<uint32_t>(piece);
    r.edx = 0;
    pmode::realInterrupt(0x21, r);
    if ((r.flags & pmode::kCarryFlag) || (r.eax & 0xFFFF) != piece) {
      f->failed = true;
      return false;
    }
  }
  return true;
}

}  // namespace

_IO_FILE* stdout = &standard_output;
_IO_FILE* stderr = &standard_error;

size_t fwrite(const void* data, size_t size, size_t count, _IO_FILE* f) {
  if (size == 0 || count == 0) return 0;
  return writeAll(f, data, size * count) ? count : 0;
}

int fputs(const char* s, _IO_FILE* f) { return writeAll(f, s, strlen(s)) ? 0 : kEof; }

int fputc(int c, _IO_FILE* f) {
  const char ch = static_cast<char>(c);
  return writeAll(f, &ch, 1) ? static_cast<unsigned char>(ch) : kEof;
}
int putc(int c, _IO_FILE* f) { return fputc(c, f); }
int putchar(int c) { return fputc(c, stdout); }

int puts(const char* s) { return fputs(s, stdout) == 0 && fputc('\n', stdout) != kEof ? 0 : kEof; }

int vfprintf(_IO_FILE* f, const char* format, va_list args) {
  char line[512];
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(line, sizeof line, format, args);
  if (n < 0) return n;
  bool ok;
  if (static_cast<size_t>(n) < sizeof line) {
    ok = writeAll(f, line, static_cast<size_t>(n));
  } else {
    // Longer than the line: made again on the heap.
    char* big = new char[static_cast<size_t>(n) + 1];
    vsnprintf(big, static_cast<size_t>(n) + 1, format, again);
    ok = writeAll(f, big, static_cast<size_t>(n));
    delete[] big;
  }
  va_end(again);
  return ok ? n : kEof;
}

int fprintf(_IO_FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vfprintf(f, format, args);
  va_end(args);
  return n;
}

int vprintf(const char* format, va_list args) { return vfprintf(stdout, format, args); }

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vfprintf(stdout, format, args);
  va_end(args);
  return n;
}

int fflush(_IO_FILE*) { return 0; }
int ferror(_IO_FILE* f) { return f->failed; }

}  // extern "C"
