#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"

// The baseline of the dispatch: a plain virtual call. Declared outside the unnamed namespace so that other
// files could implement it: inside it the compiler sees that Busy is its only implementation and makes
// the plain loop's call a direct one, with no vtable read, which no dispatch over components can match.
namespace bench_baseline {
class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void tick() = 0;
};
}  // namespace bench_baseline

namespace {

using bench_baseline::Ticker;

// Its tick is out of line, so that the compiler cannot inline it in the plain loop either.
class Busy : public Ticker, public engine::Component {
 public:
  static constexpr std::string_view kType = "BenchBusy";
  int frames = 0;
  [[gnu::noinline]] void tick() override { benchmark::DoNotOptimize(++frames); }

 protected:
  void onFrame() override { benchmark::DoNotOptimize(++frames); }
};

class Idle : public engine::Component {
 public:
  static constexpr std::string_view kType = "BenchIdle";
  void Poke() { benchmark::DoNotOptimize(this); }
  static void describe(engine::Describe<Idle>& d) { d.op("Poke", &Idle::Poke); }
  engine::Sequence everyFrame() {
    while (true) co_await engine::nextFrame();
  }
};

// One frame of the loop with N components that have a per-frame step, beside a plain loop of virtual calls
// over the same components. "ratio_to_virtual_loop" is the frame's time over the plain loop's; each is
// timed over batches of about 10,000 calls so that the clock's own cost does not count.
void BM_FrameDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<Ticker*> plain;
  for (int i = 0; i < n; ++i) plain.push_back(&world.createObject("o").add<Busy>());
  world.step();
  const int batch = std::max(1, 10'000 / n);
  using Clock = std::chrono::steady_clock;
  Clock::duration frames{}, loops{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int b = 0; b < batch; ++b) world.step();
    const auto t1 = Clock::now();
    for (int b = 0; b < batch; ++b) {
      for (Ticker* p : plain) p->tick();
    }
    const auto t2 = Clock::now();
    frames += t1 - t0;
    loops += t2 - t1;
  }
  state.SetItemsProcessed(state.iterations() * batch * n);
  state.counters["ratio_to_virtual_loop"] =
      static_cast<double>(frames.count()) / static_cast<double>(std::max<Clock::rep>(1, loops.count()));
  state.counters["ns_per_component"] = static_cast<double>(std::chrono::nanoseconds(frames).count()) /
                                       (static_cast<double>(state.iterations()) * batch * n);
}
BENCHMARK(BM_FrameDispatch)->Arg(10)->Arg(1000)->Arg(10000);

// 10,000 components without a per-frame step: a frame must cost what an empty world costs.
void BM_FrameWithoutFrameSteps(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("o").add<Idle>();
  world.step();
  for (auto _ : state) world.step();
}
BENCHMARK(BM_FrameWithoutFrameSteps)->Arg(0)->Arg(10000);

// Scheduling one delayed call by name and running it when due.
void BM_DelayedCall(benchmark::State& state) {
  engine::World world;
  auto& idle = world.createObject("o").add<Idle>();
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) idle.callLater("Poke", 0);
    world.step();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_DelayedCall)->Arg(1)->Arg(1000);

// Resuming N sequences that wait one frame each, per frame.
void BM_SequenceResume(benchmark::State& state) {
  engine::World world;
  auto& idle = world.createObject("o").add<Idle>();
  for (int i = 0; i < state.range(0); ++i) idle.startSequence(idle.everyFrame());
  for (auto _ : state) world.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SequenceResume)->Arg(10)->Arg(1000);

// Starting a sequence and letting it end.
void BM_SequenceStart(benchmark::State& state) {
  engine::World world;
  auto& idle = world.createObject("o").add<Idle>();
  for (auto _ : state) {
    idle.startSequence(idle.everyFrame());
    idle.stopAllSequences();
  }
}
BENCHMARK(BM_SequenceStart);

}  // namespace
