// The player-settings store on a real file: what a durable set costs, its worst case (a checkpoint must
// never land in it), a read, and a raw write() of the same bytes on the same disk for comparison.
//
// Each set is timed on its own; median, p99 and worst go out as counters (µs), since the framework's own
// statistics give no worst case.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKeys = 500;
constexpr int kSets = 20000;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "gravefire-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("Key" + std::to_string(i));
  return keys;
}

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

std::size_t errorLines(engine::Log& log) {
  std::size_t n = 0;
  for (const auto& line : log.memory().lines()) n += line.level == engine::LogLevel::Error;
  return n;
}

// Arg: sets per burst, with a 2 ms pause (untimed) after each burst as between frames; 0 = no pause.
void BM_PrefsSet(benchmark::State& state) {
  TempDir dir;
  engine::Log log;
  auto prefs = engine::Prefs::open(dir.file("profile.db"), log);
  const int raw = ::open(dir.file("raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto keys = makeKeys();
  const std::int64_t burst = state.range(0);
  std::vector<double> setUs;
  std::vector<double> rawUs;
  setUs.reserve(kSets);
  rawUs.reserve(kSets);
  std::int64_t n = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<std::size_t>(n % kKeys)];
    const int value = static_cast<int>(n);  // never the stored value: every set writes
    const auto t0 = Clock::now();
    prefs->setInt(key, value);
    const auto t1 = Clock::now();
    char record[64];
    std::memcpy(record, key.data(), key.size());
    std::memcpy(record + key.size(), &value, sizeof value);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(::write(raw, record, key.size() + sizeof value));
    const auto t3 = Clock::now();
    setUs.push_back(microseconds(t1 - t0));
    rawUs.push_back(microseconds(t3 - t2));
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (++n % std::max<std::int64_t>(burst, 1) == 0 && burst > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ::close(raw);
  const double setMedian = percentile(setUs, 0.5);
  const double rawMedian = percentile(rawUs, 0.5);
  state.counters["set_median_us"] = setMedian;
  state.counters["set_p99_us"] = percentile(setUs, 0.99);
  state.counters["set_worst_us"] = *std::max_element(setUs.begin(), setUs.end());
  state.counters["sets_over_250us"] =
      static_cast<double>(std::count_if(setUs.begin(), setUs.end(), [](double us) { return us > 250; }));
  state.counters["raw_median_us"] = rawMedian;
  state.counters["raw_worst_us"] = *std::max_element(rawUs.begin(), rawUs.end());
  state.counters["ratio"] = setMedian / rawMedian;
  state.counters["checkpoints"] = static_cast<double>(prefs->checkpointsCompleted());
  std::error_code ec;
  state.counters["wal_MB"] = static_cast<double>(fs::file_size(dir.file("profile.db") + "-wal", ec)) / 1e6;
  state.counters["errors"] = static_cast<double>(errorLines(log));
}
BENCHMARK(BM_PrefsSet)
    ->ArgName("burst")
    ->Arg(20)
    ->Arg(0)
    ->Iterations(kSets)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PrefsSetSameValue(benchmark::State& state) {
  TempDir dir;
  engine::Log log;
  auto prefs = engine::Prefs::open(dir.file("profile.db"), log);
  const auto keys = makeKeys();
  for (const auto& key : keys) prefs->setInt(key, 1);
  const auto before = prefs->writesCommitted();
  std::size_t n = 0;
  for (auto _ : state) prefs->setInt(keys[n++ % kKeys], 1);
  state.counters["writes"] = static_cast<double>(prefs->writesCommitted() - before);
}
BENCHMARK(BM_PrefsSetSameValue)->Unit(benchmark::kNanosecond);

void BM_PrefsGet(benchmark::State& state) {
  TempDir dir;
  engine::Log log;
  auto prefs = engine::Prefs::open(dir.file("profile.db"), log);
  const auto keys = makeKeys();
  for (int i = 0; i < kKeys; ++i) prefs->setInt(keys[static_cast<std::size_t>(i)], i);
  std::size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(prefs->getInt(keys[n++ % kKeys], -1));
}
BENCHMARK(BM_PrefsGet)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
