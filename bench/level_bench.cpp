// The game's own frames, measured against the frame budget of 16.7 ms:
// - one frame of a city level with N zombies hunting the player: their behaviour passes, navigation and
//   animation parameters, the auto-fire ray with a zombie under the crosshair, and the player's bullets in
//   flight. The gun kills zombies as it would in play; each one killed is replaced between frames (outside
//   the timing), so N hunt in every measured frame. The fit over N shows how the cost grows.
// - the frame after N zombies are spawned at once (each zombie's first frame looks for the player), and
//   leaving a level of N zombies (the world torn down, the map's fixed part with it), each also per
//   zombie. The work a zombie adds is the same at every N; its time rises once a wave's objects (about
//   8 KB a zombie) outgrow the processor's caches, as 3,000 zombies do, so the time fit over N comes out
//   steeper than the work;
// - a whole city level 0 with its own zombies on a fresh profile, as simulated seconds per wall second.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/run_options.h"
#include "content/level_data.h"
#include "content/level_scenes.h"
#include "level/level_controller.h"
#include "platform/engine.h"
#include "platform/engine/navigation/nav_grid.h"
#include "platform/shooter.h"
#include "zombies/npc_zombie_ai.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 0.0167;
constexpr int kWarmUpFrames = 60;

double frameShare(Clock::duration d) {
  return 100.0 * std::chrono::duration<double>(d).count() / kFrameSeconds;
}

// A city level with the player in the middle of the map, hard enough to outlast every blow of the run,
// and none of the level's own zombies.
struct HuntingLevel {
  std::unique_ptr<engine::World> world;
  glm::vec3 centre{0.f};
  engine::Template walker;

  HuntingLevel() {
    app::RunOptions options;
    options.inMemoryProfile = true;
    world = app::makeWorld(options);
    world->prefs().setInt("mode", 1);
    world->prefs().setInt("AutoFire", 1);
    world->prefs().setInt("gun1", 1);
    world->prefs().setInt("CurrentGun", 1);  // the Uzi keeps several bullets in the air
    world->prefs().setInt("TotalBullets", 1'000'000);
    world->loadNow(content::kCityLevelScene);
    world->step();

    engine::SceneObject* player = world->findWithTag("Player");
    const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
    const content::LevelMap& map = data.city[0].map;
    centre = map.position({map.width() / 2, map.height() / 2});
    player->transform().setPosition(centre);
    auto* body = player->get<shooter::PlayerCharacter>();
    body->maxHealth = 1e9f;
    body->changeHealth(1e9f);

    world->step();
    for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) world->destroyImmediate(z->object());
    walker = content::zombieTemplate(data.zombieKinds.at("walker"));
  }

  // N walkers on floor cells around the player, all within his reach and theirs.
  void spawn(int zombies) {
    const auto* grid = world->findObjectOfType<engine::NavGrid>();
    engine::Random& random = world->random();
    for (int placed = 0; placed < zombies;) {
      const glm::vec3 at{random.range(1.f, grid->width() * grid->cellSize() - 1.f), 0.f,
                         random.range(1.f, grid->depth() * grid->cellSize() - 1.f)};
      const float d = glm::distance(at, centre);
      if (d < 4.f || d > 25.f || !grid->isWalkable(grid->cellAt(at))) continue;
      world->instantiate(walker, at);
      ++placed;
    }
  }

  int hunting() const {
    const auto all = world->findObjectsOfType<NPC_Zombie_AI>();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const NPC_Zombie_AI* z) { return z->hasTarget; }));
  }

  // A hunting zombie with no wall between it and the player's eyes.
  NPC_Zombie_AI* inSight(glm::vec3 eye) const {
    const auto* grid = world->findObjectOfType<engine::NavGrid>();
    for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) {
      if (z->hasTarget && grid->isClearLine(eye, z->transform().position())) return z;
    }
    return nullptr;
  }
};

void BM_LevelFrame(benchmark::State& state) {
  const int zombies = static_cast<int>(state.range(0));
  HuntingLevel level;
  level.spawn(zombies);
  level.world->stepFrames(2 + kWarmUpFrames);
  auto* look = level.world->findObjectOfType<shooter::CameraLook>();
  const engine::TypeInfo& projectile = engine::typeInfo<shooter::Projectile>();
  size_t inFlight = 0, replaced = 0;
  std::vector<Clock::duration> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    state.PauseTiming();
    // Those the gun killed make way for as many new walkers.
    const int missing = zombies - level.hunting();
    if (missing > 0) {
      level.spawn(missing);
      replaced += static_cast<size_t>(missing);
    }
    // The player keeps his sights on a zombie's head, so the auto-fire ray finds an enemy and he fires.
    NPC_Zombie_AI* target = level.inSight(look->object().transform().position());
    if (level.hunting() != zombies || !target) {
      state.SkipWithError("the level does not hold its zombies or has none in sight");
      break;
    }
    look->lookAt(target->transform().position() + glm::vec3(0.f, 1.75f, 0.f));
    state.ResumeTiming();
    const auto t0 = Clock::now();
    level.world->step();
    frames.push_back(Clock::now() - t0);
    inFlight += level.world->instancesOf(projectile).size();
  }
  if (frames.empty()) return;
  state.SetComplexityN(zombies);
  std::sort(frames.begin(), frames.end());
  Clock::duration total{};
  for (auto d : frames) total += d;
  state.counters["frame_percent"] = frameShare(total) / static_cast<double>(frames.size());
  state.counters["p99_frame_percent"] = frameShare(frames[frames.size() * 99 / 100]);
  state.counters["replaced"] = static_cast<double>(replaced);
  state.counters["bullets_in_flight"] = static_cast<double>(inFlight) / static_cast<double>(frames.size());
}

// Ten seconds of play per size: zombies walk up, strike, and the fight goes on.
BENCHMARK(BM_LevelFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// The mean of `total` over the iterations as a share of the frame budget, and for each zombie: the same
// at every size when the cost is linear in the zombies.
void reportPerZombie(benchmark::State& state, int zombies, Clock::duration total) {
  state.SetComplexityN(zombies);
  const double runs = static_cast<double>(state.iterations());
  state.counters["frame_percent"] = frameShare(total) / runs;
  state.counters["us_per_zombie"] = std::chrono::duration<double, std::micro>(total).count() / runs / zombies;
}

void spawnSizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(3000)->Iterations(15)->Unit(benchmark::kMillisecond)->Complexity();
}

// The frame after N zombies appear at once, as a share of the frame budget.
void BM_FrameAfterSpawn(benchmark::State& state) {
  const int zombies = static_cast<int>(state.range(0));
  HuntingLevel level;
  level.world->step();
  Clock::duration total{};
  for (auto _ : state) {
    state.PauseTiming();
    level.spawn(zombies);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    level.world->step();
    total += Clock::now() - t0;
    state.PauseTiming();
    for (auto* z : level.world->findObjectsOfType<NPC_Zombie_AI>()) level.world->destroy(z->object());
    level.world->step();
    state.ResumeTiming();
  }
  reportPerZombie(state, zombies, total);
}
BENCHMARK(BM_FrameAfterSpawn)->Apply(spawnSizes);

// Leaving a level with N zombies that have played a frame: the whole world torn down.
void BM_LeaveLevel(benchmark::State& state) {
  const int zombies = static_cast<int>(state.range(0));
  Clock::duration total{};
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<HuntingLevel>();
    level->spawn(zombies);
    level->world->stepFrames(2);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    level->world.reset();
    total += Clock::now() - t0;
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  reportPerZombie(state, zombies, total);
}
BENCHMARK(BM_LeaveLevel)->Apply(spawnSizes);

// City level 0 with its own zombies, on a fresh profile (the map chosen, nothing else stored), run for two
// minutes of game time without a player at the controls: "times_real_time" is simulated seconds per wall
// second.
void BM_HeadlessCityLevel(benchmark::State& state) {
  constexpr double kGameSeconds = 120.0;
  double wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = app::makeWorld(app::inMemoryRun());
    world->prefs().setInt("mode", 1);
    world->loadNow(content::kCityLevelScene);
    world->step();
    state.counters["zombies_at_start"] =
        static_cast<double>(world->findObjectsOfType<NPC_Zombie_AI>().size());
    state.ResumeTiming();
    const auto t0 = Clock::now();
    world->runFor(kGameSeconds);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["times_real_time"] = kGameSeconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessCityLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
