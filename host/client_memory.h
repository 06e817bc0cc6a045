// Where DOS's side of the device driver interface keeps its things in the
// simulated PC's first megabyte, laid out so that nothing it hands the
// driver can overlap anything else it needs:
//
//   00000-004FF  interrupt vectors and the BIOS data area (the tick count)
//   0A000-19FFF  the driver at its load segment: a device driver file is at
//                most one segment; after INIT only its resident part counts
//                (other programs load further drivers after it)
//   90000-90FFF  the client's own area: the request packet, the caller's
//                stack below 9000:0100, and the control block from there
//                up (the stack lies below it, so that a length past the
//                block's end reads the same bytes whichever build serves
//                it: only VEL001.SYS's caller pushes on that stack)
//   91000-A0FF6  the DEVICE= text during INIT, at offset 0 of a segment of
//                its own, so that the longest text CONFIG.SYS can hold never
//                wraps inside it; free for transfers afterwards
//   FFFF0-FFFFF  the emulated processor's return point (F000:FFF0)
//
// Transfer buffers may lie anywhere else; the request client refuses one
// that would reach into these areas.
#pragma once

#include <cstdint>

#include "protocol/far_pointer.h"

namespace hostplatform {

using dosdev::FarPtr;

constexpr uint32_t kLowReservedBytes = 0x500;  // vectors and BIOS data area

constexpr uint16_t kClientSegment = 0x9000;
constexpr uint32_t kClientAreaBytes = 0x1000;
constexpr FarPtr kPacketAddress = {0x0000, kClientSegment};
constexpr uint32_t kPacketBytes = 0x40;  // cleared before every request
constexpr FarPtr kControlBlockAddress = {0x0100, kClientSegment};
constexpr uint32_t kMaxControlBlockBytes = 0x300;  // up to 9000:03FF
// DOS pushes the return address of its far calls below here (the emulated
// processor's caller), and VEL001.SYS its caller's flags; the driver's own
// stack is its business. Between the packet and the control block.
constexpr FarPtr kCallerStackTop = {0x0100, kClientSegment};
static_assert(kCallerStackTop.offset <= kControlBlockAddress.offset, "the stack grows away from the block");
static_assert(kCallerStackTop.offset - kPacketAddress.offset - kPacketBytes >= 0x80, "room for a few calls' frames");

constexpr FarPtr kDeviceLineAddress = {0x0000, kClientSegment + kClientAreaBytes / 16};
// DOS reads at most 65,534 bytes of CONFIG.SYS; a DEVICE= line in it has
// "DEVICE=" before its text and CR LF after it.
constexpr uint32_t kConfigSysMaxBytes = 65534;
constexpr uint32_t kMaxDeviceLineChars = kConfigSysMaxBytes - 7 - 2;

constexpr FarPtr kDefaultDataBuffer = {0x0000, 0x5000};

}  // namespace hostplatform
