// The few facts of the x86 processor that the emulator, its boot mode and
// the interrupt services served by the host share: the FLAGS bits they test
// and answer in, and the one-byte opcodes they write or look for.
#pragma once

#include <cstdint>

namespace sim {

// FLAGS (the low word of EFLAGS).
constexpr uint16_t kCarryFlag = 0x0001;  // CF; set by a service: it failed
constexpr uint16_t kZeroFlag = 0x0040;   // ZF
constexpr uint16_t kTrapFlag = 0x0100;   // TF: single step
constexpr uint16_t kInterruptFlag = 0x0200;  // IF: maskable interrupts on
constexpr uint16_t kDirectionFlag = 0x0400;  // DF: string instructions count down

// Opcodes.
constexpr uint8_t kIntOpcode = 0xCD;   // INT imm8
constexpr uint8_t kInt3Opcode = 0xCC;  // INT 3, the breakpoint
constexpr uint8_t kIretOpcode = 0xCF;
constexpr uint8_t kHltOpcode = 0xF4;
constexpr uint8_t kNopOpcode = 0x90;
constexpr uint8_t kInsbOpcode = 0x6C;
constexpr uint32_t kIntInstructionBytes = 2;  // CD nn

}  // namespace sim
