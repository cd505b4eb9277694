#pragma once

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

}  // namespace bench
