// The program image's start: its header for the stub, the zeroed data, the
// static constructors, main's arguments from the PSP and the environment,
// and main's error level back to DOS after the static destructors.
#include <stddef.h>
#include <stdint.h>

#include "pmode/runtime/at_exit.h"
#include "pmode/runtime/heap.h"
#include "pmode/runtime/stub_info.h"

extern "C" void* memset(void* to, int value, size_t n);
int main(int argc, char** argv);

// From program.ld and the link's --defsym (add_pmode_program's sizes).
extern "C" char __bss_start[], __bss_end[], __image_end[];
extern "C" char __pmode_stack_bytes[], __pmode_heap_max_bytes[], __pmode_heap_min_bytes[];
using Constructor = void (*)();
extern "C" Constructor __init_array_start[], __init_array_end[];

extern "C" [[noreturn]] void __pmode_start(const pmode::StubInfo* info);

__attribute__((section(".pmode_header"), used)) const pmode::ImageHeader pmode_image_header = {
    pmode::kImageMagic,
    reinterpret_cast<uint32_t>(&__pmode_start),
    reinterpret_cast<uint32_t>(__image_end),
    reinterpret_cast<uint32_t>(__bss_end),
    reinterpret_cast<uint32_t>(__pmode_stack_bytes),
    reinterpret_cast<uint32_t>(__pmode_heap_max_bytes),
    reinterpret_cast<uint32_t>(__pmode_heap_min_bytes),
};

namespace {

constexpr int kMaxArguments = 64;
constexpr size_t kPspTailLength = 0x80;
constexpr size_t kPspTail = 0x81;
constexpr size_t kPspEnvironment = 0x2C;
constexpr size_t kPathBytes = 128;

char* argument_vector[kMaxArguments + 1];
char tail_copy[128];
char program_path[kPathBytes];

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// argv[0]: the program's full path, after the environment's strings and
// their count word.
void readProgramPath(uint16_t psp) {
  const uint16_t env = *static_cast<const uint16_t*>(pmode::realPointer(psp, kPspEnvironment));
  if (env == 0) return;
  const char* p = static_cast<const char*>(pmode::realPointer(env, 0));
  // Strings up to an empty one; a damaged block is not followed past 32 KB.
  for (int left = 32 * 1024; left > 0 && *p; --left)
    while (*p++) {
    }
  ++p;
  if (*reinterpret_cast<const uint16_t*>(p) == 0) return;
  p += 2;
  size_t i = 0;
  while (i + 1 < kPathBytes && p[i]) {
    program_path[i] = p[i];
    ++i;
  }
  program_path[i] = 0;
}

// The command tail split at blanks, as DOS programs do (no quoting).
int splitTail(uint16_t psp) {
  const uint8_t* psp_bytes = static_cast<const uint8_t*>(pmode::realPointer(psp, 0));
  size_t length = psp_bytes[kPspTailLength];
  if (length > sizeof(tail_copy) - 1) length = sizeof(tail_copy) - 1;
  for (size_t i = 0; i < length; ++i) tail_copy[i] = static_cast<char>(psp_bytes[kPspTail + i]);
  tail_copy[length] = 0;
  for (size_t i = 0; i < length; ++i)
    if (tail_copy[i] == '\r') tail_copy[i] = 0;
  int argc = 1;
  char* p = tail_copy;
  while (*p && argc < kMaxArguments) {
    while (isBlank(*p)) *p++ = 0;
    if (!*p) break;
    argument_vector[argc++] = p;
    while (*p && !isBlank(*p)) ++p;
  }
  argument_vector[argc] = nullptr;
  return argc;
}

}  // namespace

extern "C" void __pmode_start(const pmode::StubInfo* info) {
  memset(__bss_start, 0, static_cast<size_t>(__bss_end - __bss_start));
  pmode::stub = info;
  pmode::heapInit(reinterpret_cast<void*>(info->heap_start), info->heap_end - info->heap_start);
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  const uint16_t psp = pmode::pspSegment();
  readProgramPath(psp);
  argument_vector[0] = program_path;
  const int argc = splitTail(psp);
  const int level = main(argc, argument_vector);
  pmode::runAtExit();
  pmode::exitToDos(static_cast<uint8_t>(level));
}
