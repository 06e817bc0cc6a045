// What the real-mode stub (pmode/stub.asm) hands the program image: the
// layout of its `info` block and of the image's header, which the stub
// reads before it switches modes. Both sides are written against these
// offsets; the static_asserts keep them from drifting.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pmode/real_call.h"

namespace pmode {

// At the image's first byte (program.ld puts it there).
struct ImageHeader {
  uint32_t magic;         // kImageMagic
  uint32_t entry;         // __pmode_start
  uint32_t load_end;      // the end of the bytes the file holds
  uint32_t bss_end;       // the end of the zeroed data
  uint32_t stack_bytes;   // the protected-mode stack after it
  uint32_t heap_max_bytes;
  uint32_t heap_min_bytes;
};
static_assert(sizeof(ImageHeader) == 28, "the stub reads the header at these offsets");
constexpr uint32_t kImageMagic = 0x32334D50;  // "PM32"

using RealInterruptEntry = void (*)(uint32_t number, RealRegisters* r);
using ExitEntry = void (*)(uint32_t error_level);

// The stub's `info` block; offsets are the image's own (base B).
struct StubInfo {
  uint32_t version;
  RealInterruptEntry real_interrupt;
  ExitEntry exit;
  uint32_t base_linear;      // B: where offset 0 is in the PC's memory
  uint32_t psp_segment;
  uint32_t transfer_segment;
  uint32_t heap_start;
  uint32_t heap_end;
  CriticalHandler critical_handler;  // read by the stub's int 24h handler
  uint32_t stack_top;
  uint32_t dos_paragraphs;   // what the program keeps of DOS's memory, from its PSP on
};
static_assert(offsetof(StubInfo, critical_handler) == 32, "the stub's layout");
static_assert(sizeof(StubInfo) == 44, "the stub's layout");

static_assert(sizeof(RealRegisters) == 36, "the stub copies the registers as nine words");
static_assert(offsetof(RealRegisters, ds) == 28 && offsetof(RealRegisters, flags) == 32, "the stub's layout");

// Set by the start code before anything else runs.
extern const StubInfo* stub;

}  // namespace pmode
