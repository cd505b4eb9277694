// How fast the bot plays: whole campaigns of the first city levels on a fresh profile, one core; and the
// report's wall time for such campaigns on every core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/bot.h"
#include "app/driver.h"
#include "app/report.h"
#include "app/run_options.h"
#include "bench_mode.h"

namespace {

void BM_BotCampaign(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  double gameSeconds = 0;
  uint64_t seed = 1;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto world = app::makeWorld(app::inMemoryRun());
    app::Driver driver(*world);
    driver.execute("load 0");
    app::BotOptions options;
    options.levels = levels;
    app::Bot bot(*world, driver, options, seed++);
    std::string why;
    if (!bot.play([](const app::LevelOutcome&) {}, why)) state.SkipWithError(why.c_str());
    gameSeconds += world->time().time();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["campaigns_per_min"] = 60.0 * static_cast<double>(state.iterations()) / wall;
  state.counters["game_x_real_time"] = gameSeconds / wall;
}
BENCHMARK(BM_BotCampaign)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole report as a person runs it: campaigns as programs of their own, one per core at a time. Each
// campaign's profile is on disk and synced at every scene load, so a quick run samples 20 campaigns and a
// full one makes the hundred.
void BM_Report(benchmark::State& state) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "gravefire-report-bench";
  app::ReportOptions options;
  options.campaigns = static_cast<int>(state.range(0));
  options.skills = {0.6};
  options.map = "city";
  options.outDir = out.string();
  options.program = GRAVEFIRE_PROGRAM;
  app::RunOptions run;
  run.offline = true;
  for (auto _ : state) {
    if (app::runReport(run, options) != 0) state.SkipWithError("the report failed");
  }
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_Report)->Arg(bench::iterations(20, 100))->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
