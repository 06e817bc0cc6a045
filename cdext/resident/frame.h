// The registers of an int 2Fh call as the multiplex entry saved them on the
// resident stack (pushal, then DS, ES, FS, GS): what a function reads its
// arguments from and leaves its answers in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "protocol/far_pointer.h"

namespace cdext {

struct Frame {
  uint16_t gs, fs, es, ds;
  uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;

  uint16_t ax() const { return static_cast<uint16_t>(eax); }
  uint8_t al() const { return static_cast<uint8_t>(eax); }
  uint8_t ah() const { return static_cast<uint8_t>(eax >> 8); }
  uint16_t bx() const { return static_cast<uint16_t>(ebx); }
  uint16_t cx() const { return static_cast<uint16_t>(ecx); }
  uint16_t dx() const { return static_cast<uint16_t>(edx); }
  uint16_t si() const { return static_cast<uint16_t>(esi); }
  uint16_t di() const { return static_cast<uint16_t>(edi); }
  dosdev::FarPtr esDi() const { return dosdev::farPtr(es, di()); }
  dosdev::FarPtr esBx() const { return dosdev::farPtr(es, bx()); }

  static void setLow(uint32_t& r, uint16_t v) { r = (r & 0xFFFF0000u) | v; }
  void setAx(uint16_t v) { setLow(eax, v); }
  void setAl(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
  void setBx(uint16_t v) { setLow(ebx, v); }
  void setCx(uint16_t v) { setLow(ecx, v); }
  void setDx(uint16_t v) { setLow(edx, v); }
  void setDi(uint16_t v) { setLow(edi, v); }
  void setSi(uint16_t v) { setLow(esi, v); }
};
static_assert(offsetof(Frame, edi) == 8 && offsetof(Frame, eax) == 36, "pushal's order above the four segment registers");
static_assert(sizeof(Frame) == 40, "four segment registers and pushal's eight");

// What a function did with the call: not ours (the previous handler gets
// it, untouched), answered with the carry clear, or with it set (AX the
// error).
enum class Answer : uint8_t { chain = 0, done = 1, failed = 2 };

inline Answer fail(Frame& f, uint16_t dos_error) {
  f.setAx(dos_error);
  return Answer::failed;
}

}  // namespace cdext
