// One frame of a city level with N zombies hunting the player: their behaviour passes, navigation and
// animation parameters, the auto-fire ray with a zombie under the crosshair, and the player's bullets in
// flight. Reported as the share of a 16.7 ms frame; the fit over N shows how the cost grows.

#include <algorithm>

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

constexpr double kFrameSeconds = 0.0167;
constexpr int kWarmUpFrames = 60;

std::unique_ptr<engine::World> huntingLevel(int zombies) {
  app::RunOptions options;
  options.inMemoryProfile = true;
  auto world = app::makeWorld(options);
  world->prefs().setInt("mode", 1);
  world->prefs().setInt("AutoFire", 1);
  world->prefs().setInt("gun1", 1);
  world->prefs().setInt("CurrentGun", 1);  // the Uzi keeps several bullets in the air
  world->prefs().setInt("TotalBullets", 1'000'000);
  world->loadNow(content::kCityLevelScene);
  world->step();

  // The player in the middle of the map, hard enough to outlast every blow of the run.
  engine::SceneObject* player = world->findWithTag("Player");
  const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  const content::LevelMap& map = data.city[0].map;
  const glm::vec3 centre = map.position({map.width() / 2, map.height() / 2});
  player->transform().setPosition(centre);
  auto* body = player->get<shooter::PlayerCharacter>();
  body->maxHealth = 1e9f;
  body->changeHealth(1e9f);

  // The level's own zombies make way for N walkers on floor cells around him, all within reach.
  world->step();
  for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) world->destroyImmediate(z->object());
  const engine::Template walker = content::zombieTemplate(data.zombieKinds.at("walker"));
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
  world->stepFrames(2);

  world->stepFrames(kWarmUpFrames);
  return world;
}

void BM_LevelFrame(benchmark::State& state) {
  const int zombies = static_cast<int>(state.range(0));
  auto world = huntingLevel(zombies);
  auto* look = world->findObjectOfType<shooter::CameraLook>();
  // A zombie with no wall between it and the player.
  const auto* grid = world->findObjectOfType<engine::NavGrid>();
  const glm::vec3 eye = look->object().transform().position();
  engine::Ref<NPC_Zombie_AI> target;
  for (auto* z : world->findObjectsOfType<NPC_Zombie_AI>()) {
    if (grid->isClearLine(eye, z->transform().position())) {
      target = z;
      break;
    }
  }
  const engine::TypeInfo& projectile = engine::typeInfo<shooter::Projectile>();
  size_t inFlight = 0;
  for (auto _ : state) {
    // The player keeps his sights on one zombie's head, so the auto-fire ray finds an enemy and he fires.
    look->lookAt(target->transform().position() + glm::vec3(0.f, 1.75f, 0.f));
    world->step();
    inFlight += world->instancesOf(projectile).size();
  }
  state.SetComplexityN(zombies);
  // Elapsed time over (iterations x 16.7 ms), in percent.
  state.counters["frame_percent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds / 100.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const auto all = world->findObjectsOfType<NPC_Zombie_AI>();
  state.counters["hunting"] = static_cast<double>(
      std::count_if(all.begin(), all.end(), [](const NPC_Zombie_AI* z) { return z->hasTarget; }));
  state.counters["bullets_in_flight"] =
      static_cast<double>(inFlight) / static_cast<double>(state.iterations());
}

// Ten seconds of play per size: zombies walk up, strike, and the fight goes on.
BENCHMARK(BM_LevelFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
