#pragma once

// Counts heap allocations through a replaced global operator new, for
// benchmarks that check a frame allocates nothing. Include it in exactly
// one file of a benchmark program (each benchmark is one file).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace counted {

inline std::atomic<std::int64_t> allocations{0};

}  // namespace counted

// Kept out of line: inlined into a caller, g++ takes the malloc and free
// behind them for a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
  counted::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
