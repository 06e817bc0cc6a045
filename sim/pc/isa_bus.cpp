#include "sim/pc/isa_bus.h"

#include <cstdio>

#include "sim/pc/clock.h"

namespace sim {

std::string formatAccess(const IoAccess& a) {
  char text[48];
  switch (a.kind) {
    case IoAccess::Kind::write:
      std::snprintf(text, sizeof text, "out %02X %02X", a.port, a.value);
      break;
    case IoAccess::Kind::read:
      std::snprintf(text, sizeof text, "in %02X %02X", a.port, a.value);
      break;
    case IoAccess::Kind::readBlock:
      std::snprintf(text, sizeof text, "insb %02X x%u", a.port, a.count);
      break;
  }
  return text;
}

IsaBus::IsaBus(Clock& clock) : clock_(clock) {}

void IsaBus::attach(Port first, uint32_t count, IoDevice* device) {
  for (uint32_t i = 0; i < count && first + i < devices_.size(); ++i) devices_[first + i] = device;
}

void IsaBus::detach(IoDevice* device) {
  for (auto& d : devices_)
    if (d == device) d = nullptr;
}

void IsaBus::noteAccess(IoAccess::Kind kind, Port port, uint32_t value, uint64_t steadyUntilNs) {
  ++turn_.accesses;
  // FNV-1a over the access: equal turns have equal signatures.
  const uint64_t words[] = {static_cast<uint64_t>(kind), port, value};
  for (uint64_t w : words) turn_.signature = (turn_.signature ^ w) * 0x100000001B3ull;
  if (steadyUntilNs < turn_.steadyUntilNs) turn_.steadyUntilNs = steadyUntilNs;
}

uint8_t IsaBus::in(Port port, bool traced) {
  clock_.advance(access_ns_);
  ++accesses_;
  IoDevice* d = devices_[port];
  uint8_t v = d ? d->ioRead(port) : 0xFF;
  if (recordingTurn()) noteAccess(IoAccess::Kind::read, port, v, d ? d->steadyUntilNs(port) : kSteadyForever);
  if (traced) trace(IoAccess{IoAccess::Kind::read, port, v, 1});
  return v;
}

void IsaBus::out(Port port, uint8_t value) {
  clock_.advance(access_ns_);
  ++accesses_;
  IoDevice* d = devices_[port];
  if (recordingTurn()) {
    const bool inert = !d || d->writeChangesNothing(port, value);
    noteAccess(IoAccess::Kind::write, port, value, inert ? kSteadyForever : 0);
  }
  if (d) d->ioWrite(port, value);
  trace(IoAccess{IoAccess::Kind::write, port, value, 1});
}

void IsaBus::inBlock(Port port, uint8_t* dst, uint32_t count, bool traced) {
  if (count == 0) return;
  clock_.advance(access_ns_ * count);
  accesses_ += count;
  if (IoDevice* d = devices_[port]) {
    d->ioReadBlock(port, dst, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) dst[i] = 0xFF;
  }
  if (recordingTurn()) noteAccess(IoAccess::Kind::readBlock, port, count, 0);  // a block takes data
  if (traced) trace(IoAccess{IoAccess::Kind::readBlock, port, dst[0], count});
}

}  // namespace sim
