// The resident program's door: the int 2Fh handler. Calls for the
// redirector (AH = 11h) and the CD-ROM extension (AH = 15h) are served on
// the resident stack in the program's own segment, as g++ -m16 code needs
// (SS = DS = ES = CS); every other call goes on to the previous handler
// untouched. A served call returns with IRET through the caller's flags,
// with the carry set when the function failed (AX the error), and with
// every register the function did not answer in as it came.
//
// No nesting count: a call that never returns (Abort at a critical error
// ends the program that asked) leaves nothing to undo, and the next call
// starts again at the top of the stack.
#include <stdint.h>

#include "cdext/resident/extension_api.h"
#include "cdext/resident/frame.h"
#include "cdext/resident/redirector.h"
#include "cdext/resident/state.h"
#include "protocol/dos_redirector.h"

namespace {
constexpr uint16_t kStackBytes = 1024;
}

extern "C" {
dosdev::FarPtr cdext_prev_int2f;
uint16_t cdext_caller_flags;
uint16_t cdext_caller_ss;
uint32_t cdext_caller_esp;
uint32_t cdext_caller_eax;
uint16_t cdext_answer;
__attribute__((aligned(16))) uint8_t cdext_stack[kStackBytes];

uint16_t cdextServe(cdext::Frame* frame) {
  asm volatile("sti");
  cdext::Answer answer = cdext::Answer::chain;
  if (frame->ah() == dosdev::kRedirectorMultiplex) answer = cdext::serveRedirector(*frame);
  else answer = cdext::serveExtension(*frame);
  return static_cast<uint16_t>(answer);
}

__attribute__((naked, used)) void cdextInt2f() {
  asm volatile(
      ".code16\n\t"
      "cmpb $0x11, %%ah\n\t"
      "je 1f\n\t"
      "cmpb $0x15, %%ah\n\t"
      "je 1f\n\t"
      "ljmpw *%%cs:cdext_prev_int2f\n"
      "1:\n\t"
      "pushfw\n\t"
      "popw %%cs:cdext_caller_flags\n\t"
      "cli\n\t"
      "movw %%ss, %%cs:cdext_caller_ss\n\t"
      "movl %%esp, %%cs:cdext_caller_esp\n\t"
      "movl %%eax, %%cs:cdext_caller_eax\n\t"
      "movw %%cs, %%ax\n\t"
      "movw %%ax, %%ss\n\t"
      "movl %0, %%esp\n\t"
      "movl %%cs:cdext_caller_eax, %%eax\n\t"
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "pushw %%gs\n\t"
      "movw %%cs, %%ax\n\t"
      "movw %%ax, %%ds\n\t"
      "movw %%ax, %%es\n\t"
      "cld\n\t"
      "movl %%esp, %%eax\n\t"
      "calll cdextServe\n\t"
      "cli\n\t"
      "movw %%ax, %%cs:cdext_answer\n\t"
      "popw %%gs\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "movw %%cs:cdext_caller_ss, %%ss\n\t"
      "movl %%cs:cdext_caller_esp, %%esp\n\t"
      "cmpw $0, %%cs:cdext_answer\n\t"
      "jne 2f\n\t"
      "movl %%cs:cdext_caller_eax, %%eax\n\t"
      "pushw %%cs:cdext_caller_flags\n\t"
      "popfw\n\t"
      "ljmpw *%%cs:cdext_prev_int2f\n"
      "2:\n\t"
      // The caller's flags image: IP, CS, FLAGS above the saved BP.
      "pushw %%bp\n\t"
      "movw %%sp, %%bp\n\t"
      "andw $0xFFFE, 6(%%bp)\n\t"
      "cmpw $2, %%cs:cdext_answer\n\t"
      "jne 3f\n\t"
      "orw $1, 6(%%bp)\n"
      "3:\n\t"
      "popw %%bp\n\t"
      "iretw\n\t"
      ".code16gcc"
      :
      : "i"(cdext_stack + kStackBytes));
}
}
