#pragma once

// Replaces the global operator new and delete of a program with malloc and
// free, counting the heap allocations made while `counting` is set, for tests
// and benchmarks that show a frame allocates nothing. Include it in one file
// of a program only.
//
// Every form is replaced (plain, array, nothrow, aligned, sized) so that each
// new pairs with the matching delete whoever calls it: libraries loaded at run
// time (the GL driver's shader compiler) use the nothrow forms, and a form left
// out would pair the library's own new with this free.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocationcount {

inline std::atomic<bool> counting{false};
inline std::atomic<std::int64_t> allocations{0};

// Kept out of line: inlined into a caller, g++ takes the malloc and free
// behind the operators for a mismatched pair.
[[gnu::noinline]] inline void* allocate(std::size_t size, std::size_t alignment) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

[[gnu::noinline]] inline void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

[[gnu::noinline]] inline void release(void* p) noexcept { std::free(p); }

}  // namespace allocationcount

void* operator new(std::size_t size) { return allocationcount::allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocationcount::allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocationcount::allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocationcount::allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocationcount::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocationcount::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocationcount::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocationcount::allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept { allocationcount::release(p); }
void operator delete[](void* p) noexcept { allocationcount::release(p); }
void operator delete(void* p, std::size_t) noexcept { allocationcount::release(p); }
void operator delete[](void* p, std::size_t) noexcept { allocationcount::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocationcount::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allocationcount::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { allocationcount::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { allocationcount::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { allocationcount::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { allocationcount::release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  allocationcount::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  allocationcount::release(p);
}
