#include "cdinfo/dos_calls.h"

// The far address of a driver call and the request's offset, as statics,
// so that the call does not address them relative to a stack pointer that
// the pushes before it move.
extern "C" {
uint16_t cdinfo_driver_target[2];  // offset, segment
uint16_t cdinfo_request_offset;
}

namespace cdinfo {

void putChar(char c) {
  uint16_t ax = 0x0200;
  asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<uint16_t>(static_cast<uint8_t>(c))) : "memory", "cc");
}

void putText(const char* text) {
  for (; *text; ++text) {
    if (*text == '\n') putChar('\r');
    putChar(*text);
  }
}

bool openForReading(const char* name, uint16_t& handle) {
  uint16_t ax = 0x3D00;
  uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=qm"(carry) : "d"(name) : "memory", "cc");
  handle = ax;
  return !carry;
}

void closeHandle(uint16_t handle) {
  uint16_t ax = 0x3E00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "memory", "cc");
}

bool deviceInformation(uint16_t handle, uint16_t& info) {
  uint16_t ax = 0x4400, dx = 0;
  uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %2" : "+a"(ax), "=d"(dx), "=qm"(carry) : "b"(handle) : "memory", "cc");
  info = dx;
  return !carry;
}

bool ioctlRead(uint16_t handle, void* buffer, uint16_t bytes, uint16_t& moved) {
  uint16_t ax = 0x4402;
  uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=qm"(carry) : "b"(handle), "c"(bytes), "d"(buffer) : "memory", "cc");
  moved = ax;
  return !carry;
}

void exitProgram(uint8_t code) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)) : "memory");
  __builtin_unreachable();
}

uint16_t ownSegment() {
  uint16_t cs = 0;
  asm volatile("movw %%cs, %0" : "=r"(cs));
  return cs;
}

void multiplex(uint16_t ax, uint16_t& bx, uint16_t& cx) {
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%ds\n\t"
      "popw %%es\n\t"
      "int $0x2f\n\t"
      "popw %%es"
      : "+a"(ax), "+b"(bx), "+c"(cx)
      :
      : "dx", "si", "di", "memory", "cc");
}

void callDriver(uint16_t segment, uint16_t entry, const void* request) {
  cdinfo_driver_target[0] = entry;
  cdinfo_driver_target[1] = segment;
  cdinfo_request_offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(request));
  // A driver keeps every register, but this does not count on it.
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %%ds, %%ax\n\t"
      "movw %%ax, %%es\n\t"
      "movw cdinfo_request_offset, %%bx\n\t"
      "lcallw *cdinfo_driver_target\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "cld"
      :
      :
      : "memory", "cc");
}

}  // namespace cdinfo

