// The program's heap: one arena from the stub's memory (pmode/stub.asm's
// layout), first-fit, with freed blocks joined to free neighbours at once.
// operator new and delete, and malloc and free, take their memory here.
#pragma once

#include <stddef.h>

namespace pmode {

void heapInit(void* arena, size_t bytes);
void* heapAllocate(size_t bytes);  // nullptr when no free block is large enough
void heapFree(void* block);
// The usable bytes of a block heapAllocate gave.
size_t heapBlockBytes(const void* block);

struct HeapFigures {
  size_t arena_bytes;
  size_t free_bytes;
  size_t largest_free_bytes;
  size_t blocks;
};
HeapFigures heapFigures();

}  // namespace pmode
