// operator new and delete, in every form the compiler calls, on the heap
// arena (pmode/runtime/heap.h). Plain new that finds no memory ends the
// program through std::__throw_bad_alloc; the nothrow forms answer nullptr.
#include <stddef.h>

#include <bits/functexcept.h>
#include <new>

#include "pmode/runtime/heap.h"

namespace {

void* allocate(size_t bytes) {
  void* p = pmode::heapAllocate(bytes ? bytes : 1);
  if (!p) std::__throw_bad_alloc();
  return p;
}

// Over-aligned: a larger block, the pointer moved up to the alignment, and
// the block's own start stored just below it.
void* allocateAligned(size_t bytes, std::align_val_t alignment, bool or_fail) {
  const size_t a = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(alignment);
  void* raw = pmode::heapAllocate(bytes + a + sizeof(void*));
  if (!raw) {
    if (or_fail) std::__throw_bad_alloc();
    return nullptr;
  }
  size_t p = (reinterpret_cast<size_t>(raw) + sizeof(void*) + a - 1) & ~(a - 1);
  reinterpret_cast<void**>(p)[-1] = raw;
  return reinterpret_cast<void*>(p);
}

void freeAligned(void* p) {
  if (p) pmode::heapFree(static_cast<void**>(p)[-1]);
}

}  // namespace

void* operator new(size_t bytes) { return allocate(bytes); }
void* operator new[](size_t bytes) { return allocate(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return pmode::heapAllocate(bytes ? bytes : 1); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return pmode::heapAllocate(bytes ? bytes : 1); }
void operator delete(void* p) noexcept { pmode::heapFree(p); }
void operator delete[](void* p) noexcept { pmode::heapFree(p); }
void operator delete(void* p, size_t) noexcept { pmode::heapFree(p); }
void operator delete[](void* p, size_t) noexcept { pmode::heapFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { pmode::heapFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { pmode::heapFree(p); }

void* operator new(size_t bytes, std::align_val_t a) { return allocateAligned(bytes, a, true); }
void* operator new[](size_t bytes, std::align_val_t a) { return allocateAligned(bytes, a, true); }
void* operator new(size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(bytes, a, false); }
void* operator new[](size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(bytes, a, false); }
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { freeAligned(p); }
