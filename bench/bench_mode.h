#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace bench {

// A plain run of a benchmark program is a quick one (a smoke run, a first look at the figures): each
// benchmark runs for a short minimum time and the long rows take a sample. GRAVEFIRE_BENCH_FULL=1
// (scripts/bench.sh) makes the full measurement: the library's own minimum time and every row at its
// full length.
inline bool fullRun() {
  const char* full = std::getenv("GRAVEFIRE_BENCH_FULL");
  return full && std::string_view(full) == "1";
}

// The number of iterations of a row whose every iteration is costly (a durable set, a drawn frame): a
// sample in a quick run, the whole measurement in a full one.
inline int64_t iterations(int64_t quick, int64_t full) {
  return fullRun() ? full : quick;
}

}  // namespace bench
