// The main of every benchmark program: the library's, with the quick run's minimum time (see
// bench_mode.h) unless the command line or a full run sets one.

#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_mode.h"

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool minTimeGiven = false;
  for (const char* arg : args) minTimeGiven |= std::string_view(arg).starts_with("--benchmark_min_time");
  char quickMinTime[] = "--benchmark_min_time=0.1";
  if (!minTimeGiven && !bench::fullRun()) args.insert(args.begin() + 1, quickMinTime);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
