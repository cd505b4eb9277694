#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/shooter.h"

namespace {

// A body and a head collider per zombie, spread over a field in front of the player.
void addZombies(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) {
    auto& zombie = world.createObject("Zombie");
    zombie.transform().setPosition({static_cast<float>(i % 40) * 2.5f - 50.f, 0.f, 10.f + (i / 40) * 2.5f});
    auto& body = world.createObject("Body", &zombie);
    body.setTag("bodyparts");
    auto& capsule = body.add<engine::CapsuleCollider>();
    capsule.center = {0.f, 0.9f, 0.f};
    capsule.height = 1.8f;
    capsule.radius = 0.3f;
    auto& head = world.createObject("Head", &zombie);
    head.setTag("head");
    head.transform().setLocalPosition({0.f, 1.7f, 0.f});
    head.add<engine::SphereCollider>().radius = 0.15f;
  }
}

// One frame of a player firing every frame (about 20 projectiles in flight, each line-cast against the
// zombies' hit zones), for 10, 100 and 1,000 zombies; a frame has 16.7 ms. With the second argument 0 the
// player holds his fire: the difference is what the projectiles cost.
void BM_FrameWithProjectilesInFlight(benchmark::State& state) {
  engine::World world;
  addZombies(world, static_cast<int>(state.range(0)));
  shooter::PlayerSpec setup;
  shooter::GunSpec rifle;
  rifle.name = "Rifle";
  rifle.clipSize = 1'000'000'000;
  rifle.fireRate = 0.f;
  rifle.range = 100.f;
  rifle.autoReload = false;
  setup.guns = {rifle};
  const shooter::PlayerRig rig = shooter::buildPlayer(world, setup);
  world.step();
  // Aimed above the heads so the shots stay in flight for their whole range.
  rig.look->lookAt({0.f, 6.f, 60.f});
  const bool firing = state.range(1) != 0;
  for (int i = 0; i < 30; ++i) {
    if (firing) rig.input->shoot();
    world.step();
  }
  for (auto _ : state) {
    if (firing) rig.input->shoot();
    world.step();
  }
  state.counters["projectiles"] = static_cast<double>(world.findObjectsOfType<shooter::Projectile>().size());
}
BENCHMARK(BM_FrameWithProjectilesInFlight)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
