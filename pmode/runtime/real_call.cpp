// pmode/real_call.h on the stub's entries (pmode/runtime/stub_info.h).
#include "pmode/real_call.h"

#include <stddef.h>

#include "pmode/runtime/stub_info.h"

extern "C" size_t strlen(const char* s);
extern "C" void* memcpy(void* to, const void* from, size_t n);

namespace pmode {

const StubInfo* stub = nullptr;

void realInterrupt(uint8_t number, RealRegisters& r) { stub->real_interrupt(number, &r); }

uint16_t transferSegment() { return static_cast<uint16_t>(stub->transfer_segment); }
// A segment counts 16-byte units: 0x2000 is linear 0x20000, which linear() turns into a pointer of
// this program.
void* transferBuffer() { return linear(stub->transfer_segment * 16u); }

// Offset 0 is linear B; an address below B wraps around 4 GB to it.
void* linear(uint32_t address) { return reinterpret_cast<void*>(address - stub->base_linear); }

uint16_t pspSegment() { return static_cast<uint16_t>(stub->psp_segment); }

void setCriticalHandler(CriticalHandler handler) { const_cast<StubInfo*>(stub)->critical_handler = handler; }

void exitToDos(uint8_t error_level) {
  stub->exit(error_level);
  // The stub's exit is a plain function pointer, so the compiler has to be told that it does not
  // return.
  __builtin_unreachable();
}

uint32_t dosMemoryBytes() { return stub->dos_paragraphs * 16u; }

void writeError(const char* text) {
  constexpr uint16_t kStandardError = 2;
  size_t n = strlen(text);
  // The text goes out in one DOS call and is cut at the buffer's size.
  if (n > kTransferBytes) n = kTransferBytes;
  memcpy(transferBuffer(), text, n);
  RealRegisters r;
  // Function 40h writes CX bytes from DS:DX. DS stays zero, so realInterrupt puts in the transfer
  // segment.
  r.eax = 0x4000;
  r.ebx = kStandardError;
  r.ecx = static_cast<uint32_t>(n);
  r.edx = 0;
  realInterrupt(0x21, r);
}

}  // namespace pmode
