#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

class Busy : public engine::Component {
 public:
  static constexpr std::string_view kType = "BenchBusy";
  int frames = 0;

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

// One frame of the loop with N components that have a per-frame step; the time per component is the
// dispatch cost.
void BM_FrameDispatch(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("o").add<Busy>();
  world.step();
  for (auto _ : state) world.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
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

BENCHMARK_MAIN();
