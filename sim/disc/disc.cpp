#include "sim/disc/disc.h"

#include <cstring>

namespace sim {

const Track* Disc::trackAt(uint32_t frame) const {
  const Track* found = nullptr;
  for (const Track& t : tracks()) {
    if (t.index0Frame <= frame) found = &t;
  }
  if (frame >= leadOutFrame()) return nullptr;
  return found;
}

SectorKind Disc::readUserData(uint32_t frame, uint8_t* user2048) const {
  uint8_t raw[kRawSectorBytes];
  SectorKind kind = readSector(frame, raw);
  std::memcpy(user2048, raw + 16, kCookedSectorBytes);
  return kind;
}

}  // namespace sim
