// The window's frame at 1280x720 on Mesa's software rasteriser (SDL's offscreen driver), in a city level
// with N zombies hunting the player in front of him: the whole frame (the game's step, reading the world
// and drawing it, finished), and each part alone. The counters give the share of the frame that is the
// game's own step and the share that is drawing, the CPU time of all threads a frame and of the calling
// thread alone (what the rasteriser's threads cannot share), and the frame's time over its target
// ("of_target", at most 1 to meet it). Target: at most 4 ms a frame with 20 zombies, a quarter of the
// 60 fps budget.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/run_options.h"
#include "app/window_run.h"
#include "bench_mode.h"
#include "content/level_data.h"
#include "content/level_scenes.h"
#include "platform/engine.h"
#include "platform/shooter.h"
#include "zombies/npc_zombie_ai.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each run of a row sets up a windowed level, which takes longer than its frames: a row is run once, for a
// number of frames fixed here, instead of again and again while the library finds one.
void windowRows(benchmark::internal::Benchmark* b) {
  b->Arg(20)->Arg(200)->Iterations(bench::iterations(20, 400))->Unit(benchmark::kMillisecond)->UseRealTime();
}

constexpr double kTargetMs = 4.0;

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU and wall time of a run of frames, as counters a frame.
class FrameCounters {
 public:
  FrameCounters()
      : start_(Clock::now()),
        all_(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)),
        caller_(cpuSeconds(CLOCK_THREAD_CPUTIME_ID)) {}
  void report(benchmark::State& state) const {
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const double wallMs = 1000.0 * std::chrono::duration<double>(Clock::now() - start_).count() / frames;
    // The work of every thread (the rasteriser's own among them): steadier than the time on a machine
    // whose cores are shared.
    state.counters["cpu_ms_all_threads"] = 1000.0 * (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all_) / frames;
    state.counters["cpu_ms_calling_thread"] =
        1000.0 * (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - caller_) / frames;
    state.counters["of_target"] = wallMs / kTargetMs;
  }

 private:
  Clock::time_point start_;
  double all_;
  double caller_;
};

// A city level with its player facing down the long street, invulnerable, and N walkers ahead of him
// instead of the level's own zombies.
struct WindowedLevel {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<frontend::Window> window;

  explicit WindowedLevel(int zombies) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    world = app::makeWorld(app::inMemoryRun());
    world->prefs().setInt("mode", 1);
    world->prefs().setInt("CurrentLevel", 0);
    world->loadNow(content::kCityLevelScene);
    world->stepFrames(2);
    std::string why;
    window = app::openGameWindow(*world, why, false);
    if (!window) return;
    // The frame's own time, never a wait for the display (there is none offscreen, but a real one could
    // hold each frame to its refresh).
    SDL_GL_SetSwapInterval(0);

    engine::SceneObject* player = world->findWithTag("Player");
    auto* body = player->get<shooter::PlayerCharacter>();
    body->maxHealth = 1e9f;
    body->changeHealth(1e9f);
    for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) world->destroyImmediate(z->object());

    const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
    const content::LevelMap& map = data.city[0].map;
    const glm::vec3 start = map.position({2, map.height() / 2});
    player->transform().setPosition(start);
    world->findObjectOfType<shooter::CameraLook>()->lookAt(start + glm::vec3(20.f, 1.6f, 0.f));
    const engine::Template walker = content::zombieTemplate(data.zombieKinds.at("walker"));
    const auto* grid = world->findObjectOfType<engine::NavGrid>();
    engine::Random& random = world->random();
    for (int placed = 0; placed < zombies;) {
      const glm::vec3 at = start + glm::vec3(random.range(4.f, 28.f), 0.f, random.range(-6.f, 6.f));
      if (!grid->isWalkable(grid->cellAt(at))) continue;
      world->instantiate(walker, at);
      ++placed;
    }
    for (int i = 0; i < 30; ++i) frame();
  }

  void step() { world->step(); }
  void draw() {
    window->drawFrame();
    glFinish();
  }
  void frame() {
    window->beforeFrame();
    step();
    draw();
  }
};

void BM_WindowFrame(benchmark::State& state) {
  WindowedLevel level(static_cast<int>(state.range(0)));
  if (!level.window) {
    state.SkipWithError("no window on the offscreen driver");
    return;
  }
  Clock::duration stepping{}, drawing{};
  const FrameCounters counters;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    level.window->beforeFrame();
    level.step();
    const auto t1 = Clock::now();
    level.draw();
    const auto t2 = Clock::now();
    stepping += t1 - t0;
    drawing += t2 - t1;
  }
  const double total = std::chrono::duration<double>(stepping + drawing).count();
  state.counters["step_%"] = 100.0 * std::chrono::duration<double>(stepping).count() / total;
  state.counters["draw_%"] = 100.0 * std::chrono::duration<double>(drawing).count() / total;
  counters.report(state);
  state.counters["zombies"] = static_cast<double>(level.world->findObjectsOfType<NPC_Zombie_AI>().size());
}
BENCHMARK(BM_WindowFrame)->Apply(windowRows);

void BM_DrawOnly(benchmark::State& state) {
  WindowedLevel level(static_cast<int>(state.range(0)));
  if (!level.window) {
    state.SkipWithError("no window on the offscreen driver");
    return;
  }
  const FrameCounters counters;
  for (auto _ : state) level.draw();
  counters.report(state);
}
BENCHMARK(BM_DrawOnly)->Apply(windowRows);

void BM_GameStepOnly(benchmark::State& state) {
  WindowedLevel level(static_cast<int>(state.range(0)));
  for (auto _ : state) level.step();
}
// The step alone is short: many more of them.
BENCHMARK(BM_GameStepOnly)
    ->Arg(20)
    ->Arg(200)
    ->Iterations(bench::iterations(1000, 10000))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
