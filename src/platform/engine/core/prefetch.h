#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A sweep over a wave of objects made together (a zombie's components, its hit zones) finds each one far
// from the core once the wave outgrows the cache, and waits for it. Asking, for the item a few places
// ahead, that its first lines be fetched lets the memory bring them while the items before it run.
inline constexpr size_t kPrefetchAhead = 4;

// GCC counts a function that only prefetches as one without effects, and drops a call to it that it has
// not inlined: both helpers here are always inlined.

// Asks for the cache lines over the `Bytes` from `p`, without waiting for them. The address need not be
// valid (a list's gap, a null entry): a prefetch never faults, and the offsets are added as numbers, not
// to the pointer.
template <size_t Bytes>
[[gnu::always_inline]] inline void prefetchLines(const void* p) {
  static_assert(Bytes > 0);
  constexpr size_t kLine = 64;
  const auto at = reinterpret_cast<uintptr_t>(p);
  for (size_t offset = 0; offset < Bytes; offset += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(at + offset));
  // The span need not start on a line, so its last byte may lie on one more.
  __builtin_prefetch(reinterpret_cast<const void*>(at + Bytes - 1));
}

// At item `i` of a sweep over `items`: asks for the first `Bytes` of the item kPrefetchAhead places on,
// when there is one.
template <size_t Bytes, typename T>
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<T*>& items, size_t i) {
  if (i + kPrefetchAhead < items.size()) prefetchLines<Bytes>(items[i + kPrefetchAhead]);
}

}  // namespace engine
