// What makes the driver sources a DOS device driver file: the image record
// with its load values at offset 0 (the device header first), the private
// stack, and the two entry stubs DOS calls far at the offsets the header
// names.
//
// The stubs are 16-bit code; the C++ behind them is g++ -m16 code, which
// pushes 32-bit return addresses and addresses its locals through DS as well
// as SS, so it needs SS = DS = CS. DOS calls the interrupt entry on its own
// stack in its own segment, and that stack is small (DOS keeps a few hundred
// bytes for all drivers of a call). The interrupt stub therefore runs the
// request on a stack inside the driver's segment. Interrupts stay as the
// caller had them: the tick-counted waits need the timer interrupt, whose
// handler (and any program hooked on it) then runs on this stack, so the
// stack holds the deepest request with room to spare for them and for the
// int 21h calls of the start-up report.
#include <stddef.h>

#include "driver/entries.h"
#include "driver/image.h"

namespace {
constexpr driver::DriverImage kImageAtLoad = driver::initialImage();
constexpr size_t kStackBytes = 1024;
}  // namespace

// At offset 0: the linker script places section .image first.
__attribute__((section(".image"), used)) driver::DriverImage realmodeImage = kImageAtLoad;

// The stub's own save area and the private stack; resident, zero at load.
extern "C" {
__attribute__((section(".bss.realmode_save"), used)) uint16_t realmode_caller_flags;
__attribute__((section(".bss.realmode_save"), used)) uint16_t realmode_caller_ss;
__attribute__((section(".bss.realmode_save"), used)) uint32_t realmode_caller_esp;
__attribute__((section(".bss.realmode_save"), used)) uint32_t realmode_caller_eax;
__attribute__((section(".bss.realmode_stack"), aligned(16), used)) uint8_t realmode_stack[kStackBytes];
}

// DOS: far call with ES:BX = the request header. Keeps the address and
// returns; it changes no register and no flag.
extern "C" __attribute__((naked, section(".text.realmode_strategy"), used)) void realmodeStrategy() {
  asm volatile(
      ".code16\n\t"
      "movw %%bx, %%cs:%c0\n\t"
      "movw %%es, %%cs:%c1\n\t"
      "lret\n\t"
      ".code16gcc"
      :
      : "i"(&realmodeImage.request.requestPtr.offset), "i"(&realmodeImage.request.requestPtr.segment));
}

// DOS: far call, no arguments. Saves everything the caller had (all 32-bit
// general registers, the segment registers, SS:ESP and the flags), switches
// to the driver's stack, serves the request and puts it all back.
extern "C" __attribute__((naked, section(".text.realmode_interrupt"), used)) void realmodeInterrupt() {
  asm volatile(
      ".code16\n\t"
      "pushfw\n\t"
      "popw %%cs:realmode_caller_flags\n\t"
      "cli\n\t"
      "movw %%ss, %%cs:realmode_caller_ss\n\t"
      "movl %%esp, %%cs:realmode_caller_esp\n\t"
      "movl %%eax, %%cs:realmode_caller_eax\n\t"
      "movw %%cs, %%ax\n\t"
      "movw %%ax, %%ss\n\t"
      "movl %0, %%esp\n\t"
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "pushw %%gs\n\t"
      "movw %%ax, %%ds\n\t"
      "movw %%ax, %%es\n\t"
      "pushw %%cs:realmode_caller_flags\n\t"
      "popfw\n\t"
      "cld\n\t"
      "calll %P1\n\t"
      "cli\n\t"
      "popw %%gs\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "movw %%cs:realmode_caller_ss, %%ss\n\t"
      "movl %%cs:realmode_caller_esp, %%esp\n\t"
      "movl %%cs:realmode_caller_eax, %%eax\n\t"
      "pushw %%cs:realmode_caller_flags\n\t"
      "popfw\n\t"
      "lret\n\t"
      ".code16gcc"
      :
      : "i"(realmode_stack + kStackBytes), "i"(&driver::interruptEntry));
}
