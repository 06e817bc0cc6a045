// A first-fit arena. Each block starts with its own size and its lower
// neighbour's, so a freed block finds both neighbours and joins the free
// ones at once; the walk for a fit goes through the blocks in address order.
#include "pmode/runtime/heap.h"

#include <stdint.h>

namespace pmode {

namespace {

struct Block {
  uint32_t size;       // the whole block with this header, a multiple of kGrain; bit 0: in use
  uint32_t lower_size; // the block below's size (0: this is the first)
};
static_assert(sizeof(Block) == 8, "payloads stay 8-aligned");

constexpr uint32_t kGrain = 8;
constexpr uint32_t kInUse = 1;

uint8_t* arena_start = nullptr;
uint8_t* arena_end = nullptr;
Block* first_fit_hint = nullptr;  // no free block lies below it

uint32_t sizeOf(const Block* b) { return b->size & ~kInUse; }
bool inUse(const Block* b) { return (b->size & kInUse) != 0; }
Block* above(Block* b) {
  uint8_t* next = reinterpret_cast<uint8_t*>(b) + sizeOf(b);
  return next < arena_end ? reinterpret_cast<Block*>(next) : nullptr;
}
Block* below(Block* b) {
  return b->lower_size ? reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(b) - b->lower_size) : nullptr;
}
void setSize(Block* b, uint32_t size, bool used) {
  b->size = size | (used ? kInUse : 0);
  if (Block* a = above(b)) a->lower_size = size;
}

}  // namespace

void heapInit(void* arena, size_t bytes) {
  uintptr_t start = (reinterpret_cast<uintptr_t>(arena) + kGrain - 1) & ~uintptr_t{kGrain - 1};
  uintptr_t end = (reinterpret_cast<uintptr_t>(arena) + bytes) & ~uintptr_t{kGrain - 1};
  arena_start = reinterpret_cast<uint8_t*>(start);
  arena_end = reinterpret_cast<uint8_t*>(end);
  first_fit_hint = nullptr;
  if (end - start < 2 * sizeof(Block)) {
    arena_end = arena_start;
    return;
  }
  Block* b = reinterpret_cast<Block*>(arena_start);
  b->lower_size = 0;
  b->size = static_cast<uint32_t>(end - start);
  first_fit_hint = b;
}

void* heapAllocate(size_t bytes) {
  if (bytes > static_cast<size_t>(arena_end - arena_start)) return nullptr;
  const uint32_t want = static_cast<uint32_t>((bytes + sizeof(Block) + kGrain - 1) & ~size_t{kGrain - 1});
  for (Block* b = first_fit_hint; b; b = above(b)) {
    if (inUse(b) || sizeOf(b) < want) continue;
    const uint32_t size = sizeOf(b);
    if (size - want >= 2 * sizeof(Block)) {
      b->size = want;  // the rest stays free above it
      Block* rest = above(b);
      rest->lower_size = want;
      setSize(rest, size - want, false);
    }
    b->size |= kInUse;
    if (b == first_fit_hint) {
      Block* n = b;
      while (n && inUse(n)) n = above(n);
      first_fit_hint = n;
    }
    return b + 1;
  }
  return nullptr;
}

void heapFree(void* block) {
  if (!block) return;
  Block* b = static_cast<Block*>(block) - 1;
  setSize(b, sizeOf(b), false);
  Block* a = above(b);
  if (a && !inUse(a)) setSize(b, sizeOf(b) + sizeOf(a), false);
  Block* l = below(b);
  if (l && !inUse(l)) {
    setSize(l, sizeOf(l) + sizeOf(b), false);
    b = l;
  }
  if (!first_fit_hint || b < first_fit_hint) first_fit_hint = b;
}

size_t heapBlockBytes(const void* block) { return sizeOf(static_cast<const Block*>(block) - 1) - sizeof(Block); }

HeapFigures heapFigures() {
  HeapFigures f{static_cast<size_t>(arena_end - arena_start), 0, 0, 0};
  for (Block* b = arena_start < arena_end ? reinterpret_cast<Block*>(arena_start) : nullptr; b; b = above(b)) {
    ++f.blocks;
    if (inUse(b)) continue;
    f.free_bytes += sizeOf(b);
    if (sizeOf(b) > f.largest_free_bytes) f.largest_free_bytes = sizeOf(b);
  }
  return f;
}

}  // namespace pmode
