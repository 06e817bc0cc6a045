#include "host/host_platform.h"

#include "driver/platform/platform.h"
#include "driver/image.h"
#include "sim/pc/pc.h"

namespace hostplatform {
namespace {
sim::Pc* g_pc = nullptr;
uint16_t g_segment = 0;
}  // namespace

void bind(sim::Pc* pc, uint16_t loadSegment) {
  g_pc = pc;
  g_segment = loadSegment;
}

sim::Pc* boundPc() { return g_pc; }

}  // namespace hostplatform

namespace platform {
namespace {
using hostplatform::g_pc;
using hostplatform::g_segment;

uint32_t linear(FarPtr p) { return sim::linearAddress(p.segment, p.offset); }
}  // namespace

uint8_t inb(uint16_t port) { return g_pc->bus().in(port); }
void outb(uint16_t port, uint8_t value) { g_pc->bus().out(port, value); }

void insb(uint16_t port, FarPtr destination, uint16_t count) {
  const uint32_t start = linear(destination);
  sim::Memory& memory = g_pc->memory();
  if (start + count <= sim::kMemoryBytes && static_cast<uint32_t>(destination.offset) + count <= 0x10000) {
    g_pc->bus().inBlock(port, memory.data() + start, count);
    return;
  }
  // Still one block on the bus; the offset wraps inside its segment (or the
  // address at 1 MiB) as the string instruction's does.
  uint8_t block[0x10000];
  g_pc->bus().inBlock(port, block, count);
  memory.writeSegmentBlock(destination.segment, destination.offset, block, count);
}

uint32_t biosTicks() { return g_pc->readBiosTicks(); }
void disableInterrupts() { g_pc->setInterruptsEnabled(false); }
void enableInterrupts() { g_pc->setInterruptsEnabled(true); }
void displayChar(char c) { g_pc->consoleWrite(c); }

// Byte accesses only: words and double words are driver/platform/far_words.cpp.
uint8_t peek8(FarPtr p) { return g_pc->memory().read8(linear(p)); }
void poke8(FarPtr p, uint8_t value) { g_pc->memory().write8(linear(p), value); }

uint16_t driverSegment() { return g_segment; }
void* imageBase() { return g_pc->memory().data() + sim::linearAddress(g_segment, 0); }
FarPtr farPointerTo(const void* insideImage) {
  auto offset = static_cast<const uint8_t*>(insideImage) - static_cast<const uint8_t*>(imageBase());
  return farPtr(g_segment, static_cast<uint16_t>(offset));
}
// The code runs from the host program, not from the image: only the
// records before the initialisation record stay.
uint16_t residentBreakOffset() { return driver::kBreakOffset; }

}  // namespace platform
