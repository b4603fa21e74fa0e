#pragma once

// Replaces the global operator new of a test program to count the heap
// allocations made while `counting` is set, for tests that show a frame
// allocates nothing. Include it in one file of a test program only.
// The replaced operators pair malloc with free; GCC's optimiser cannot see
// that once it inlines them, and warns wrongly.

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace allocationcount {
inline std::atomic<bool> counting{false};
inline std::atomic<int> allocations{0};
}  // namespace allocationcount

void* operator new(std::size_t size) {
  if (allocationcount::counting) ++allocationcount::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
