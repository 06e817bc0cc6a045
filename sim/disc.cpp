#include "sim/disc.h"

namespace sim {

const Track* Disc::trackAt(uint32_t frame) const {
  const Track* found = nullptr;
  for (const Track& t : tracks()) {
    if (t.index0Frame <= frame) found = &t;
  }
  if (frame >= leadOutFrame()) return nullptr;
  return found;
}

}  // namespace sim
