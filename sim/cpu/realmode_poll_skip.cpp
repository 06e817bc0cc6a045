// Boot mode: the idle turns of a poll loop skipped, with the PC's time and
// everything the program sees exactly as if it had gone round them.
//
// A program waiting for a device (a driver reading the drive's status until
// a sector is there, with a deadline on the tick count) goes round the same
// loop thousands of times for each event, and each turn costs the host far
// more than the PC. A turn is the run from one arrival at an anchor block to
// the next. When turns come alike (the same length in the PC's time, the
// same number of blocks, the same port accesses with the same answers,
// every device vouching that its answers stay and that the accesses change
// nothing, no interrupt), the next turn is looked at more closely: if it
// ends with the registers as it began and none of its stores changed a
// byte of memory (the host makes every store, realmode_stores.cpp), the turn
// is a function of nothing that changes before the next device event, tick
// or time limit. The turns that would end before that moment are left out
// and the clock moves by their length at once; the turns around the event
// run as they would.
//
// A turn that looked idle and was not (a counter in memory or in a
// register) makes that anchor wait for longer streaks before the next look.
#include "sim/cpu/unicorn_library.h"

#include <algorithm>

#include "sim/cpu/realmode_cpu.h"
#include "sim/pc/pc.h"

namespace sim {

namespace {

// A loop whose anchor block has not come back within this many blocks is no
// short poll loop: another block becomes the anchor.
constexpr uint64_t kTurnBlocksMax = 256;
// Turns unlike the one before after which the anchor is given up (it may
// come twice in each turn).
constexpr uint32_t kDissimilarTurnsMax = 16;
// Alike turns in a row before one is looked at closely, doubled thrice for
// each failure at the anchor, up to a limit.
constexpr uint32_t kSimilarTurnsNeeded = 2;
constexpr uint32_t kFailureShiftMax = 15;
// A skip shorter than this many turns is not worth a close look.
constexpr uint64_t kSkipTurnsMin = 16;

}  // namespace

uint64_t RealModeCpu::nextPollEventNs(const PollTurn& turn) const {
  uint64_t event_ns = std::min(turn.steadyUntilNs, Clock::nsForTicks(pc_.clock().elapsedTicks() + 1));
  if (time_limit_ns_ != 0) event_ns = std::min(event_ns, time_limit_ns_);
  return event_ns;
}

void RealModeCpu::watchPollBlock(uint32_t address) {
  PollWatch& w = poll_;
  const uint64_t now = pc_.clock().nowNs();
  if (!w.anchored || address != w.anchor) {
    if (!w.anchored || blocks_run_ - w.startBlocks > kTurnBlocksMax) {
      w.anchored = true;
      w.verifying = false;
      w.anchor = address;
      w.startNs = now;
      w.startBlocks = blocks_run_;
      w.startInterrupts = interrupts_taken_;
      w.lastNs = w.lastBlocks = 0;
      w.similar = w.dissimilar = 0;
      (void)pc_.bus().takeTurn();
    }
    return;
  }
  const PollTurn turn = pc_.bus().takeTurn();
  const uint64_t turn_ns = now - w.startNs;
  const uint64_t turn_blocks = blocks_run_ - w.startBlocks;
  const bool alike = turn.sameAccesses(w.lastTurn) && interrupts_taken_ == w.startInterrupts &&
                     turn_ns == w.lastNs && turn_blocks == w.lastBlocks;
  if (w.verifying) {
    w.verifying = false;
    uint16_t cs = 0, ip = 0;
    const bool idle =
        alike && !w.memoryChanged && storeRegisters(&cs, &ip) == w.registers && cs == w.cs && ip == w.ip;
    // A device event or an interrupt in the turn is no fault of the loop's;
    // a store that changed memory, or registers that moved, are.
    if (alike) notePollVerdict(address, idle);
    if (idle) skipIdleTurns(turn, turn_ns, turn_blocks);
  }
  w.lastTurn = turn;
  w.lastNs = turn_ns;
  w.lastBlocks = turn_blocks;
  w.startNs = pc_.clock().nowNs();
  w.startBlocks = blocks_run_;
  w.startInterrupts = interrupts_taken_;
  if (!alike) {
    w.similar = 0;
    if (++w.dissimilar >= kDissimilarTurnsMax) w.anchored = false;
    return;
  }
  w.dissimilar = 0;
  ++w.similar;

  uint32_t failures = 0;
  for (const PollAnchor& a : w.failed)
    if (a.failures && a.address == address) failures = a.failures;
  const uint32_t needed = kSimilarTurnsNeeded << std::min(failures * 3, kFailureShiftMax);
  // Every access is traced when the bus is watched: no turn is left out.
  if (w.similar < needed || turn_ns == 0 || !pc_.bus().turnsKept() || pc_.bus().traced()) return;
  const uint64_t event_ns = nextPollEventNs(turn);
  if (event_ns <= now || (event_ns - now) / turn_ns < kSkipTurnsMin) return;
  if (inProtectedMode()) return;
  w.verifying = true;
  w.memoryChanged = false;
  w.registers = storeRegisters(&w.cs, &w.ip);
}

void RealModeCpu::skipIdleTurns(const PollTurn& turn, uint64_t turn_ns, uint64_t turn_blocks) {
  const uint64_t now = pc_.clock().nowNs();
  const uint64_t event_ns = nextPollEventNs(turn);
  // Each turn left out must end before the event: one that reaches it may
  // read what the event changed.
  const uint64_t turns = event_ns > now ? (event_ns - now - 1) / turn_ns : 0;
  if (turns == 0) return;
  const uint64_t periodic_before = blocks_run_ >> 16;
  turns_skipped_ += turns;
  pc_.clock().advance(turns * turn_ns);
  blocks_run_ += turns * turn_blocks;
  pc_.bus().countSkippedAccesses(turns * turn.accesses);
  if (periodic_hook_ && (blocks_run_ >> 16) != periodic_before) periodic_hook_();
}

void RealModeCpu::notePollVerdict(uint32_t anchor, bool idle) {
  PollWatch& w = poll_;
  PollAnchor* slot = nullptr;
  for (PollAnchor& a : w.failed)
    if (a.failures && a.address == anchor) slot = &a;
  if (idle) {
    if (slot) slot->failures = 0;
    return;
  }
  if (!slot) {
    slot = &w.failed[w.nextFailed];
    w.nextFailed = (w.nextFailed + 1) % static_cast<uint32_t>(w.failed.size());
    *slot = PollAnchor{anchor, 0};
  }
  ++slot->failures;
}

}  // namespace sim
