#include "sim/pc/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sim {

void Pc::requireOnlyOne(const char* program) {
  const int live = live_count_;
  if (live == 1) return;
  std::fprintf(stderr, "%s: internal error: %d simulated PCs where the program builds one\n", program, live);
  std::abort();
}

uint32_t Pc::readBiosTicks() {
  clock_.advance(tick_read_ns_);
  uint32_t ticks = clock_.ticksOfDay();
  const PollTurn turn = bus_.takeTurn();
  const bool idle_loop = fast_forward_ && reads_seen_ == 2 && turn.sameAccesses(last_turn_) &&
                         ticks == last_ticks_ && last_ticks_ == ticks_before_last_;
  if (idle_loop) {
    const uint64_t next_tick = Clock::nsForTicks(clock_.elapsedTicks() + 1);
    const uint64_t until = std::min(turn.steadyUntilNs, next_tick);
    if (until > clock_.nowNs()) {
      clock_.advance(until - clock_.nowNs());
      ticks = clock_.ticksOfDay();
    }
  }
  if (reads_seen_ < 2) ++reads_seen_;
  last_turn_ = turn;
  ticks_before_last_ = last_ticks_;
  last_ticks_ = ticks;
  return ticks;
}

}  // namespace sim
