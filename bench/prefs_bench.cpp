// The player-settings store on a real file: what a durable set costs beside a raw write() of the same
// bytes on the same disk, its p99 and worst case, how large the write-ahead log and the store's own log of
// sets grow, back-to-back and at 1,000 sets a second (ten times a level's rate, with the game's frames
// between), a read, and a set of the stored value.
//
// Each set is timed on its own; median, p99 and worst go out as counters (µs), since the framework's own
// statistics give no worst case. A full run (scripts/bench.sh) makes 100,000 sets at each rate; a quick
// one samples 10,000 back to back (five checkpoints' worth: each waits for the disk's syncs, which a slow
// disk makes long) and paces 1,000.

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

#include "bench_mode.h"
#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/prefs_journal.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKeys = 500;
constexpr int kSets = 100000;
constexpr int kQuickSets = 10000;
constexpr int kQuickPacedSets = 1000;
// A read and a set of the stored value cost tens of nanoseconds: a fixed count, so that the library runs
// each once and makes one store for it, rather than a fresh one (and its syncs to disk) for every try at
// an iteration count.
constexpr int kCalls = 2'000'000;
constexpr int kFullCalls = 20'000'000;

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

std::uintmax_t fileSize(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// Arg: sets a second, 0 = back to back. Paced, the sets go out at their times and the frame's own work
// between sets (what the world does at the end of each 60 Hz frame) runs every 16.7 ms, timed apart.
void BM_PrefsSet(benchmark::State& state) {
  TempDir dir;
  engine::Log log;
  const std::string path = dir.file("profile.db");
  auto prefs = engine::Prefs::open(path, log);
  const int raw = ::open(dir.file("raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto keys = makeKeys();
  const std::int64_t rate = state.range(0);
  const auto spacing = rate > 0 ? std::chrono::nanoseconds(1'000'000'000 / rate) : Clock::duration::zero();
  constexpr auto kFrame = std::chrono::nanoseconds(16'666'667);
  std::vector<double> setUs;
  std::vector<double> rawUs;
  std::vector<double> frameUs;
  std::vector<double> checkpointSetUs;  // the sets that had to move the log into the file
  // Each measured when it went first after the pause, so that both met the caches as the pause left them.
  std::vector<double> setFirstUs;
  std::vector<double> rawFirstUs;
  setUs.reserve(kSets);
  rawUs.reserve(kSets);
  std::uintmax_t largestLog = 0;
  std::uintmax_t largestOwnLog = 0;
  const std::string ownLog = engine::PrefsJournal::pathBeside(path);
  std::int64_t n = 0;
  const auto start = Clock::now();
  auto nextFrame = start + kFrame;
  for (auto _ : state) {
    if (rate > 0) {
      const auto due = start + spacing * n;
      while (Clock::now() < due) {
        if (Clock::now() >= nextFrame) {
          const auto f0 = Clock::now();
          prefs->checkpointIfDue();
          frameUs.push_back(microseconds(Clock::now() - f0));
          nextFrame += kFrame;
        }
        std::this_thread::sleep_until(std::min(due, nextFrame));
      }
    }
    const std::string& key = keys[static_cast<std::size_t>(n % kKeys)];
    const int value = static_cast<int>(n);  // never the stored value: every set writes
    char record[64];
    std::memcpy(record, key.data(), key.size());
    std::memcpy(record + key.size(), &value, sizeof value);
    const auto rawWrite = [&] {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(::write(raw, record, key.size() + sizeof value));
      return Clock::now() - t0;
    };
    // Whichever goes first after a pause meets cold caches: the two take turns.
    const auto rawFirst = n % 2 == 0 ? rawWrite() : Clock::duration::zero();
    const auto checkpointsBefore = prefs->checkpointsInSets();
    const auto t0 = Clock::now();
    prefs->setInt(key, value);
    const auto t1 = Clock::now();
    if (prefs->checkpointsInSets() != checkpointsBefore) checkpointSetUs.push_back(microseconds(t1 - t0));
    const auto rawTime = n % 2 == 0 ? rawFirst : rawWrite();
    setUs.push_back(microseconds(t1 - t0));
    rawUs.push_back(microseconds(rawTime));
    if (n % 2 == 0) {
      rawFirstUs.push_back(rawUs.back());
    } else {
      setFirstUs.push_back(setUs.back());
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    largestLog = std::max(largestLog, fileSize(path + "-wal"));
    largestOwnLog = std::max(largestOwnLog, fileSize(ownLog));
    ++n;
  }
  ::close(raw);
  const double setMedian = percentile(setUs, 0.5);
  const double rawMedian = percentile(rawUs, 0.5);
  state.counters["set_median_us"] = setMedian;
  state.counters["set_p99_us"] = percentile(setUs, 0.99);
  state.counters["set_worst_us"] = *std::max_element(setUs.begin(), setUs.end());
  state.counters["sets_over_1ms"] =
      static_cast<double>(std::count_if(setUs.begin(), setUs.end(), [](double us) { return us > 1000; }));
  state.counters["raw_median_us"] = rawMedian;
  state.counters["raw_worst_us"] = *std::max_element(rawUs.begin(), rawUs.end());
  state.counters["ratio"] = setMedian / rawMedian;
  state.counters["ratio_each_first"] = percentile(setFirstUs, 0.5) / percentile(rawFirstUs, 0.5);
  state.counters["worst_ratio"] =
      *std::max_element(setUs.begin(), setUs.end()) / *std::max_element(rawUs.begin(), rawUs.end());
  state.counters["frame_worst_us"] = frameUs.empty() ? 0 : *std::max_element(frameUs.begin(), frameUs.end());
  state.counters["checkpoints"] = static_cast<double>(prefs->checkpointsCompleted());
  state.counters["checkpoints_in_sets"] = static_cast<double>(prefs->checkpointsInSets());
  state.counters["checkpoint_set_median_us"] = percentile(checkpointSetUs, 0.5);
  state.counters["checkpoint_set_worst_us"] =
      checkpointSetUs.empty() ? 0 : *std::max_element(checkpointSetUs.begin(), checkpointSetUs.end());
  state.counters["log_largest_MB"] = static_cast<double>(largestLog) / 1e6;
  state.counters["own_log_largest_KB"] = static_cast<double>(largestOwnLog) / 1e3;
  state.counters["errors"] = static_cast<double>(errorLines(log));
}
BENCHMARK(BM_PrefsSet)
    ->ArgName("sets_a_second")
    ->Arg(0)
    ->Iterations(bench::iterations(kQuickSets, kSets))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Paced, the sets take their own time: 100 s in a full run, a second's sample in a quick one.
BENCHMARK(BM_PrefsSet)
    ->ArgName("sets_a_second")
    ->Arg(1000)
    ->Iterations(bench::iterations(kQuickPacedSets, kSets))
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
BENCHMARK(BM_PrefsSetSameValue)
    ->Iterations(bench::iterations(kCalls, kFullCalls))
    ->Unit(benchmark::kNanosecond);

// Reads come from memory whether or not the store has a file, so this one has none: its row then makes no
// store on disk and waits for no sync.
void BM_PrefsGet(benchmark::State& state) {
  engine::Log log;
  engine::Prefs prefs(log);
  const auto keys = makeKeys();
  for (int i = 0; i < kKeys; ++i) prefs.setInt(keys[static_cast<std::size_t>(i)], i);
  std::size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt(keys[n++ % kKeys], -1));
}
BENCHMARK(BM_PrefsGet)->Iterations(bench::iterations(kCalls, kFullCalls))->Unit(benchmark::kNanosecond);

}  // namespace
