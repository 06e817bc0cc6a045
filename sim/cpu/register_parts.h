// The 8- and 16-bit parts of the real-mode registers, as the services of
// an interrupt read their arguments and write their answers (the flags they
// answer in are x86.h's).
#pragma once

#include <cstdint>

#include "sim/cpu/realmode_cpu.h"
#include "sim/cpu/x86.h"

namespace sim {

inline uint8_t ah(const RealModeRegisters& r) { return static_cast<uint8_t>(r.eax >> 8); }
inline uint8_t al(const RealModeRegisters& r) { return static_cast<uint8_t>(r.eax); }
inline uint8_t bh(const RealModeRegisters& r) { return static_cast<uint8_t>(r.ebx >> 8); }
inline uint8_t bl(const RealModeRegisters& r) { return static_cast<uint8_t>(r.ebx); }
inline uint8_t ch(const RealModeRegisters& r) { return static_cast<uint8_t>(r.ecx >> 8); }
inline uint8_t cl(const RealModeRegisters& r) { return static_cast<uint8_t>(r.ecx); }
inline uint8_t dh(const RealModeRegisters& r) { return static_cast<uint8_t>(r.edx >> 8); }
inline uint8_t dl(const RealModeRegisters& r) { return static_cast<uint8_t>(r.edx); }

// The low word of a 32-bit register, the high word kept.
inline void setLow16(uint32_t& reg, uint16_t v) { reg = (reg & 0xFFFF0000u) | v; }
inline void setAx(RealModeRegisters& r, uint16_t v) { setLow16(r.eax, v); }
inline void setBx(RealModeRegisters& r, uint16_t v) { setLow16(r.ebx, v); }
inline void setCx(RealModeRegisters& r, uint16_t v) { setLow16(r.ecx, v); }
inline void setDx(RealModeRegisters& r, uint16_t v) { setLow16(r.edx, v); }
inline void setAh(RealModeRegisters& r, uint8_t v) { r.eax = (r.eax & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
inline void setAl(RealModeRegisters& r, uint8_t v) { r.eax = (r.eax & 0xFFFFFF00u) | v; }

}  // namespace sim
