// Boot mode: the emulated code's stores to memory, made by the host.
//
// Unicorn 2.0.1 keeps no record of which pages hold no translated code, so
// every store it makes to RAM goes through its check for code written over,
// which allocates and frees a tree each time: some 180 ns a store, most of
// a DOS program's time. Here the memory is mapped read-only to Unicorn, so
// that every store arrives at the write-protection hook instead, which
// makes it (Unicorn then leaves the memory alone) in a few nanoseconds.
//
// Translated code is looked after here in its place, to the byte: each
// block's bytes are marked as it runs, and a store that changes a marked
// byte drops the translations over it (a store that changes nothing drops
// none). A block that a store changes further on goes on as translated
// until it ends, as a 486 runs the instructions it has prefetched; the
// block after it is translated afresh.
#include "sim/cpu/unicorn_library.h"

#include <cstring>

#include "sim/cpu/realmode_cpu.h"
#include "sim/pc/pc.h"

namespace sim {

namespace {

constexpr uint32_t kWordBits = 64;

}  // namespace

bool RealModeCpu::readOnlyToUnicorn(uint32_t base, uint32_t bytes) {
  return unicorn().memProtect(engine(uc_), base, bytes, UC_PROT_READ | UC_PROT_EXEC) == UC_ERR_OK;
}

void RealModeCpu::markCode(uint32_t address, uint32_t size) {
  if (size == 0) return;
  uint32_t from = address & (kMemoryBytes - 1);
  const uint32_t end = from + size;
  while (from < end) {
    const uint32_t bit = from % kWordBits;
    const uint32_t n = std::min(end - from, kWordBits - bit);
    const uint64_t mask = (n == kWordBits ? ~0ull : ((1ull << n) - 1)) << bit;
    code_bytes_[(from / kWordBits) % code_bytes_.size()] |= mask;
    from += n;
  }
}

bool RealModeCpu::dropCodeWritten(uint32_t at, uint32_t size) {
  bool marked = false;
  for (uint32_t from = at, end = at + size; from < end;) {
    const uint32_t bit = from % kWordBits;
    const uint32_t n = std::min(end - from, kWordBits - bit);
    const uint64_t mask = (n == kWordBits ? ~0ull : ((1ull << n) - 1)) << bit;
    uint64_t& word = code_bytes_[(from / kWordBits) % code_bytes_.size()];
    if (word & mask) {
      marked = true;
      word &= ~mask;
    }
    from += n;
  }
  if (!marked) return false;
  // Code may have run from either address of the first 64 KB (the
  // megabyte's wrap is mapped a second time above it).
  codeChanged(at, size);
  if (at < kHighMemoryBytes) codeChanged(at + kMemoryBytes, size);
  return true;
}

bool RealModeCpu::serveStore(uint64_t address, int size, int64_t value) {
  if (size < 1 || size > 8) return false;
  const uint32_t at = static_cast<uint32_t>(address) & (kMemoryBytes - 1);
  const uint32_t n = static_cast<uint32_t>(size);
  uint8_t* bytes = pc_.memory().data();
  uint8_t wanted[8];
  const uint64_t v = static_cast<uint64_t>(value);
  std::memcpy(wanted, &v, sizeof wanted);  // little-endian, as the guest's
  if (at + sizeof v <= kMemoryBytes) {
    // Whole words compared and written: a call of memcmp for a byte or two
    // was a tenth of a DOS program's time.
    uint64_t old = 0;
    std::memcpy(&old, bytes + at, sizeof old);
    const uint64_t mask = n == 8 ? ~0ull : (1ull << (8 * n)) - 1;
    if (((old ^ v) & mask) == 0) return true;
    const uint64_t merged = (old & ~mask) | (v & mask);
    std::memcpy(bytes + at, &merged, sizeof merged);
  } else if (at + n <= kMemoryBytes) {
    if (std::memcmp(bytes + at, wanted, n) == 0) return true;
    std::memcpy(bytes + at, wanted, n);
  } else {
    bool same = true;
    for (uint32_t i = 0; i < n; ++i) same = same && bytes[(at + i) & (kMemoryBytes - 1)] == wanted[i];
    if (same) return true;
    for (uint32_t i = 0; i < n; ++i) bytes[(at + i) & (kMemoryBytes - 1)] = wanted[i];
  }
  poll_.memoryChanged = true;
  if (at + n <= kMemoryBytes) {
    dropCodeWritten(at, n);
  } else {
    dropCodeWritten(at, kMemoryBytes - at);
    dropCodeWritten(0, at + n - kMemoryBytes);
  }
  return true;
}

}  // namespace sim
