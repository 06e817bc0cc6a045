// PMTEST.EXE: the protected-mode runtime seen from a program. It reports on
// the console that its static constructors ran, what the heap and the C++
// containers did, its arguments, and the memory it took from DOS; writes a
// line with attributes straight into the text screen; and on request reads a
// key, writes a file through DOS, takes DOS's critical-error interrupt, ends
// with an error level or faults. /BIGFILE writes and reads back a file longer
// than the transfer buffer through the DOS layer the installer uses
// (dos/int21), one call each way, which goes to DOS in the buffer's pieces.
//
//   PMTEST [/KEY] [/FILE:PATH] [/BIGFILE:PATH] [/TICKS] [/LIBC] [/CRITICAL] [/CRITFILE:PATH] [/CALLS:N] [/EXIT:N]
//          [/FAULT:GP|DIV] [more words]
#include <stdarg.h>
#include <stdio.h>
#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/dos_calls.h"
#include "pmode/real_call.h"
#include "pmode/runtime/heap.h"
#include "pmode/selftest/libc_cases.h"

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  char line[200];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  memcpy(pmode::transferBuffer(), line, n < 0 ? 0 : static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
  pmode::RealRegisters r;
  r.eax = 0x4000;
  r.ebx = 1;  // standard output
  r.ecx = static_cast<uint32_t>(strlen(line));
  pmode::realInterrupt(0x21, r);
}

// A static object whose constructor must have run before main.
struct Greeting {
  std::string text;
  int built = 0;
  Greeting() : text("constructed"), built(42) {}
};
Greeting greeting;

// The text page at B800: a line in yellow on blue.
void writeScreenLine(const char* text) {
  constexpr int kRow = 20;  // clear of the lines DOS scrolls in after the program
  constexpr uint8_t kYellowOnBlue = 0x1E;
  uint16_t* cells = static_cast<uint16_t*>(pmode::linear(0xB8000)) + kRow * 80;
  for (int i = 0; text[i] && i < 80; ++i) cells[i] = static_cast<uint16_t>(kYellowOnBlue << 8 | static_cast<uint8_t>(text[i]));
}

bool writeFile(const char* path, const char* text) {
  char* buffer = static_cast<char*>(pmode::transferBuffer());
  strcpy(buffer, path);
  pmode::RealRegisters r;
  r.eax = 0x3C00;  // create
  r.ecx = 0;
  r.edx = 0;
  pmode::realInterrupt(0x21, r);
  if (r.flags & pmode::kCarryFlag) return false;
  const uint32_t handle = r.eax & 0xFFFF;
  const size_t n = strlen(text);
  memcpy(buffer, text, n);
  pmode::RealRegisters w;
  w.eax = 0x4000;
  w.ebx = handle;
  w.ecx = static_cast<uint32_t>(n);
  w.edx = 0;
  pmode::realInterrupt(0x21, w);
  const bool written = !(w.flags & pmode::kCarryFlag) && (w.eax & 0xFFFF) == n;
  pmode::RealRegisters c;
  c.eax = 0x3E00;
  c.ebx = handle;
  pmode::realInterrupt(0x21, c);
  return written && !(c.flags & pmode::kCarryFlag);
}

// DOS's critical-error interrupt as DOS calls it (AH what failed, AL the
// drive, DI the error, BP:SI the device), once without a handler and once
// with one that answers "retry" and makes a real-mode call of its own.
struct CriticalCall {
  uint16_t di, ax, bp, si;
  bool nested_ok;
};
CriticalCall critical_seen;

int retryHandler(uint16_t di, uint16_t ax, uint16_t bp, uint16_t si) {
  pmode::RealRegisters r;
  r.eax = 0x0E00 | '!';  // the BIOS's teletype, from inside the handler
  r.ebx = 0;
  pmode::realInterrupt(0x10, r);
  critical_seen = CriticalCall{di, ax, bp, si, true};
  return 1;
}

uint8_t raiseCriticalError() {
  pmode::RealRegisters r;
  r.eax = 0x1A02;  // writing, in the data area, drive C:
  r.edi = 0x0002;  // drive not ready
  r.ebp = 0x1234;
  r.esi = 0x5678;
  pmode::realInterrupt(0x24, r);
  return static_cast<uint8_t>(r.eax);
}

// DOS's own critical error: a file made on a drive that fails, the error
// seen by a handler that answers "fail".
int failHandler(uint16_t di, uint16_t ax, uint16_t bp, uint16_t si) {
  critical_seen = CriticalCall{di, ax, bp, si, false};
  return 3;
}

void criticalFromDos(const char* path) {
  critical_seen = CriticalCall{};
  pmode::setCriticalHandler(failHandler);
  const bool written = writeFile(path, "x");
  pmode::setCriticalHandler(nullptr);
  say("file %s: %s; critical error DI=%04X AX=%04X\r\n", path, written ? "written" : "failed", critical_seen.di,
      critical_seen.ax);
}

// Two transfer buffers and a part of a third, each byte of it its own.
constexpr uint32_t kBigFileBytes = 2 * pmode::kTransferBytes + 1234;
char bigFileByte(uint32_t i) { return static_cast<char>((i * 131 + (i >> 9)) & 0xFF); }

void bigFile(const char* path) {
  dos::DosCalls& d = dos::calls();
  // Static, as it is larger than the heap likes; more room than the file
  // takes, so that the read asks for more than there is and its last piece
  // comes short, at the end of the file.
  static char buffer[kBigFileBytes + 100];
  for (uint32_t i = 0; i < kBigFileBytes; ++i) buffer[i] = bigFileByte(i);
  uint32_t written = 0, read = 0;
  if (dos::Result<dos::Handle> h = d.create(path)) {
    if (dos::Result<uint32_t> n = d.write(h.value, buffer, kBigFileBytes)) written = n.value;
    (void)d.close(h.value);
  }
  memset(buffer, 0, sizeof buffer);
  if (dos::Result<dos::Handle> h = d.open(path, dos::OpenAccess::read)) {
    if (dos::Result<uint32_t> n = d.read(h.value, buffer, sizeof buffer)) read = n.value;
    (void)d.close(h.value);
  }
  bool same = read == kBigFileBytes;
  for (uint32_t i = 0; same && i < kBigFileBytes; ++i) same = buffer[i] == bigFileByte(i);
  say("big file %s: %lu bytes written, %lu read back, %s\r\n", path, static_cast<unsigned long>(written),
      static_cast<unsigned long>(read), same ? "the same" : "not the same");
}

void criticalErrors() {
  say("critical error, no handler: answer %u\r\n", raiseCriticalError());
  pmode::setCriticalHandler(retryHandler);
  const uint8_t answer = raiseCriticalError();
  pmode::setCriticalHandler(nullptr);
  const CriticalCall& c = critical_seen;
  say("\r\ncritical error, handler: answer %u, DI=%04X AX=%04X BP=%04X SI=%04X, nested call %s\r\n", answer, c.di, c.ax, c.bp,
      c.si, c.nested_ok ? "made" : "not made");
}

// The C library's answers, one a line, for the test to compare with the
// host's: snprintf on kFormatCases, number parsing, strings, ceil and
// floor, qsort; and the heap joining freed neighbours into one block.
int compareInts(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y;
}

void libcAnswers() {
  for (const pmtest::FormatCase& c : pmtest::kFormatCases) {
    char out[64];
    int n = 0;
    switch (c.kind) {
      case 'i': n = snprintf(out, sizeof out, c.format, static_cast<int>(c.number)); break;
      case 'u': n = snprintf(out, sizeof out, c.format, static_cast<unsigned>(c.number)); break;
      case 'l': n = snprintf(out, sizeof out, c.format, static_cast<long>(c.number)); break;
      case 'm': n = snprintf(out, sizeof out, c.format, static_cast<unsigned long>(c.number)); break;
      case 'q': n = snprintf(out, sizeof out, c.format, c.number); break;
      case 'Q': n = snprintf(out, sizeof out, c.format, static_cast<unsigned long long>(c.number)); break;
      case 's': n = snprintf(out, sizeof out, c.format, c.text); break;
      case 'c': n = snprintf(out, sizeof out, c.format, static_cast<int>(c.number)); break;
      default: n = snprintf(out, sizeof out, c.format, 0); break;  // no argument to convert
    }
    say("format %s=[%s] %d\r\n", c.format, out, n);
  }
  char small[5];
  const int whole = snprintf(small, sizeof small, "%s", "truncated");
  say("snprintf into 5: [%s] %d\r\n", small, whole);
  char* end = nullptr;
  const long a = strtol("  -123abc", &end, 10);
  say("strtol: %ld rest [%s]\r\n", a, end);
  say("strtoul hex: %lu, base 0: %ld %ld, atoi: %d, overflow: %ld\r\n", strtoul("0x1F", nullptr, 16), strtol("077", nullptr, 0),
      strtol("0x10", nullptr, 0), atoi(" 42x"), strtol("99999999999", nullptr, 10));
  char pad[6];
  strncpy(pad, "ab", sizeof pad);
  say("strings: %d %d %d %s %s %d %u\r\n", strcmp("abc", "abd") < 0, strncmp("abcx", "abcy", 3), strlen("four") == 4,
      strstr("needle in haystack", "hay"), strrchr("a.b.c", '.'), pad[5] == 0, static_cast<unsigned>(strnlen("abcdef", 3)));
  say("ceil floor: %d %d %d %d %d\r\n", static_cast<int>(ceil(2.5)), static_cast<int>(floor(-2.5)), static_cast<int>(ceil(-0.5)),
      static_cast<int>(ceil(4.0)), static_cast<int>(floor(1e9 + 0.5)));
  int numbers[] = {5, -3, 9, 0, 12, 7, -8, 3, 3, 100, -1, 42};
  qsort(numbers, sizeof numbers / sizeof numbers[0], sizeof numbers[0], compareInts);
  char sorted[80] = "";
  for (int v : numbers) snprintf(sorted + strlen(sorted), sizeof sorted - strlen(sorted), " %d", v);
  say("qsort:%s\r\n", sorted);
  // Small blocks over the whole free arena, freed in a scattered order: one
  // free block again, as large as before.
  std::vector<void*> blocks;
  blocks.reserve(4096);  // before the figures: the list's own memory stays taken
  const pmode::HeapFigures before = pmode::heapFigures();
  for (void* p; (p = malloc(100 + blocks.size() % 7 * 40)) != nullptr;) blocks.push_back(p);
  for (size_t i = 0; i < blocks.size(); i += 2) free(blocks[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) free(blocks[i]);
  const pmode::HeapFigures after = pmode::heapFigures();
  say("heap joined: %s (%u blocks made)\r\n",
      after.largest_free_bytes == before.largest_free_bytes && after.free_bytes == before.free_bytes ? "yes" : "no",
      static_cast<unsigned>(blocks.size()));
}

// The BIOS's timer tick goes on while the program runs: protected mode has
// interrupts off, and the tick is taken in the real-mode moments of its
// calls. Waits for three ticks, looking at the keyboard (int 16h 01h) in
// each turn, for at most 20,000 turns.
void timerTicks() {
  const volatile uint32_t* ticks = static_cast<const volatile uint32_t*>(pmode::linear(0x46C));
  const uint32_t start = *ticks;
  int turns = 0;
  while (*ticks - start < 3 && turns < 20000) {
    pmode::RealRegisters r;
    r.eax = 0x0100;
    pmode::realInterrupt(0x16, r);
    ++turns;
  }
  say("timer ticks: %s\r\n", *ticks - start >= 3 ? "advanced" : "stopped");
}

[[noreturn]] void fault(const char* kind) {
  if (strcmp(kind, "GP") == 0) {
    // A selector beyond the descriptor table.
    __asm__ volatile("movw $0x7F8, %%ax\n\tmovw %%ax, %%fs" : : : "eax");
  } else if (strcmp(kind, "DIV") == 0) {
    volatile int zero = 0;
    volatile int one = 1;
    one = one / zero;
  }
  say("PMTEST: no such fault: %s\r\n", kind);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  say("PMTEST: protected mode\r\n");
  say("constructors: %s %d\r\n", greeting.text.c_str(), greeting.built);

  // Switches in either case, as DOS programs take them.
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    words.push_back(argv[i]);
    for (char& c : words.back()) c = static_cast<char>(toupper(c));
  }
  say("argv[0]: %s\r\n", argv[0]);
  say("arguments: %d\r\n", argc - 1);
  for (size_t i = 0; i < words.size(); ++i) say("argv[%u]: %s\r\n", static_cast<unsigned>(i + 1), words[i].c_str());

  // The heap: many blocks made and freed, a container or two.
  std::unordered_map<std::string, int> counts;
  std::vector<int> numbers;
  for (int i = 0; i < 2000; ++i) {
    numbers.push_back((i * 7919) % 2000);
    counts["key" + std::to_string(i % 37)] += 1;
  }
  std::sort(numbers.begin(), numbers.end());
  bool sorted_ok = true;
  for (int i = 0; i < 2000; ++i) sorted_ok = sorted_ok && numbers[i] == i;
  char* blocks[64];
  for (int i = 0; i < 64; ++i) blocks[i] = new char[100 + i * 50];
  for (int i = 0; i < 64; i += 2) delete[] blocks[i];
  for (int i = 1; i < 64; i += 2) delete[] blocks[i];
  say("heap: sorted %s, %u keys, key5=%d\r\n", sorted_ok ? "yes" : "no", static_cast<unsigned>(counts.size()), counts["key5"]);
  say("memory from DOS: %lu bytes\r\n", static_cast<unsigned long>(pmode::dosMemoryBytes()));

  int level = 0;
  for (const std::string& w : words) {
    if (w == "/KEY") {
      pmode::RealRegisters r;
      r.eax = 0;
      pmode::realInterrupt(0x16, r);
      say("key: %c (scan %02X)\r\n", static_cast<char>(r.eax & 0xFF), static_cast<unsigned>((r.eax >> 8) & 0xFF));
    } else if (w.compare(0, 6, "/FILE:") == 0) {
      const std::string path = w.substr(6);
      say("file %s: %s\r\n", path.c_str(), writeFile(path.c_str(), "written in protected mode\r\n") ? "written" : "failed");
    } else if (w.compare(0, 9, "/BIGFILE:") == 0) {
      bigFile(w.c_str() + 9);
    } else if (w.compare(0, 6, "/EXIT:") == 0) {
      level = atoi(w.c_str() + 6);
    } else if (w.compare(0, 7, "/CALLS:") == 0) {
      // Round trips to real mode and back, for the benchmark: the BIOS tick
      // count (int 1Ah), N times. (Not DOS: its Ctrl-C check at every call
      // looks at the keyboard, and a program that looks at it in a loop with
      // nothing on the screen seems to the simulated PC to wait for a key.)
      const int n = atoi(w.c_str() + 7);
      for (int i = 0; i < n; ++i) {
        pmode::RealRegisters r;
        r.eax = 0x0000;
        pmode::realInterrupt(0x1A, r);
      }
      say("calls: %d\r\n", n);
    } else if (w.compare(0, 10, "/CRITFILE:") == 0) {
      criticalFromDos(w.c_str() + 10);
    } else if (w == "/TICKS") {
      timerTicks();
    } else if (w == "/LIBC") {
      libcAnswers();
    } else if (w == "/CRITICAL") {
      criticalErrors();
    } else if (w.compare(0, 7, "/FAULT:") == 0) {
      fault(w.c_str() + 7);
    }
  }
  say("PMTEST: done, error level %d\r\n", level);
  writeScreenLine("PMTEST wrote this line into B800 in yellow on blue");
  return level;
}
