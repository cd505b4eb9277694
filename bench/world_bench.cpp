// Cost of the world services: ray queries among many colliders, A* on a level-sized map, and a frame of
// a thousand walking agents.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace {

struct Lcg {
  uint32_t state = 12345;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

// A 64 x 64 level: a border, a quarter of the inner cells walls, the corners kept open.
std::vector<std::string> levelMap(int size = 64) {
  Lcg rng;
  std::vector<std::string> rows(size, std::string(size, '.'));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      bool border = r == 0 || c == 0 || r == size - 1 || c == size - 1;
      bool corner = (r < 4 || r > size - 5) && (c < 4 || c > size - 5);
      if (border || (!corner && rng.next() < 0.25f)) rows[r][c] = '#';
    }
  }
  return rows;
}

// Colliders of every kind spread over a 200 x 200 area around the eye, some turned and scaled.
void scatter(engine::World& world, int count) {
  Lcg rng;
  for (int i = 0; i < count; ++i) {
    auto& o = world.createObject("c" + std::to_string(i));
    o.transform().setLocalPosition(
        {rng.next() * 200.f - 100.f, rng.next() * 4.f, rng.next() * 200.f - 100.f});
    o.transform().setLocalRotation(glm::angleAxis(rng.next() * 6.28f, glm::vec3(0, 1, 0)));
    switch (i % 3) {
      case 0:
        o.add<engine::BoxCollider>().size = {1.f + rng.next(), 2.f, 1.f};
        break;
      case 1:
        o.add<engine::SphereCollider>().radius = 0.25f + rng.next();
        break;
      default:
        o.add<engine::CapsuleCollider>();
        break;
    }
  }
}

void BM_Raycast(benchmark::State& state) {
  engine::World world;
  scatter(world, static_cast<int>(state.range(0)));
  auto& physics = world.service<engine::Physics>();
  Lcg rng;
  std::vector<engine::Ray> rays;
  for (int i = 0; i < 64; ++i) {
    float a = rng.next() * 6.28f;
    rays.push_back({{0, 1, 0}, {std::cos(a), 0.f, std::sin(a)}});
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = physics.raycast(rays[i++ % rays.size()], 1000.f);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000);

// Static wall boxes on a map whose area grows with their count (about one box per 16 square metres, as
// on the city map), so the boxes near a ray stay about as many whatever the count.
void makeWallBoxes(engine::World& world, int count) {
  Lcg rng;
  const float side = 4.f * std::sqrt(static_cast<float>(count));
  for (int i = 0; i < count; ++i) {
    auto& o = world.createObject("wall" + std::to_string(i));
    o.transform().setLocalPosition({(rng.next() - 0.5f) * side, 1.5f, (rng.next() - 0.5f) * side});
    o.add<engine::BoxCollider>().size = {1.f + rng.next(), 3.f, 1.f + rng.next()};
  }
}

// The same after their first frame.
void wallBoxes(engine::World& world, int count) {
  makeWallBoxes(world, count);
  world.step();
}

// Rays of 30 m (the reach of the auto-fire and of a zombie's eyes) among N static boxes, beside the same
// rays among 100: "ratio_to_100" is what a ray among N costs over a ray among 100.
void BM_RaycastStaticBoxes(benchmark::State& state) {
  engine::World small, large;
  wallBoxes(small, 100);
  wallBoxes(large, static_cast<int>(state.range(0)));
  Lcg rng;
  std::vector<engine::Ray> rays;
  for (int i = 0; i < 64; ++i) {
    const float a = rng.next() * 6.28f;
    rays.push_back(
        {{rng.next() * 20.f - 10.f, 1.f, rng.next() * 20.f - 10.f}, {std::cos(a), 0.f, std::sin(a)}});
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration smallTime{}, largeTime{};
  size_t hits = 0;
  auto cast = [&](engine::World& w, Clock::duration& total) {
    auto& physics = w.service<engine::Physics>();
    const auto t0 = Clock::now();
    for (const auto& ray : rays) {
      auto hit = physics.raycast(ray, 30.f);
      hits += hit.has_value();
      benchmark::DoNotOptimize(hit);
    }
    total += Clock::now() - t0;
  };
  for (auto _ : state) {
    cast(small, smallTime);
    cast(large, largeTime);
  }
  state.counters["ratio_to_100"] = static_cast<double>(largeTime.count()) /
                                   static_cast<double>(std::max<Clock::rep>(1, smallTime.count()));
  state.counters["ns_per_ray"] = static_cast<double>(std::chrono::nanoseconds(largeTime).count()) /
                                 (static_cast<double>(state.iterations()) * static_cast<double>(rays.size()));
  state.counters["hit_share"] =
      static_cast<double>(hits) / (2.0 * static_cast<double>(state.iterations() * rays.size()));
}
BENCHMARK(BM_RaycastStaticBoxes)->Arg(1000)->Arg(10000);

// The contacts phase of a frame with 100 moving trigger spheres among N static boxes, beside the same
// among 100 boxes: "ratio_to_100" shows whether a trigger is tested against every collider or only against
// those near it.
void BM_ContactsPhase(benchmark::State& state) {
  auto build = [](engine::World& w, int boxes) {
    wallBoxes(w, boxes);
    Lcg rng;
    for (int i = 0; i < 100; ++i) {
      auto& o = w.createObject("shot" + std::to_string(i));
      o.transform().setLocalPosition({rng.next() * 20.f - 10.f, 1.f, rng.next() * 20.f - 10.f});
      auto& body = o.add<engine::RigidBody>();
      body.useGravity = false;
      const float a = rng.next() * 6.28f;
      body.velocity = {std::cos(a), 0.f, std::sin(a)};
      auto& touch = o.add<engine::SphereCollider>();
      touch.isTrigger = true;
      touch.radius = 0.25f;
    }
    w.step();
  };
  engine::World small, large;
  build(small, 100);
  build(large, static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration smallTime{}, largeTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    small.step();
    const auto t1 = Clock::now();
    large.step();
    const auto t2 = Clock::now();
    smallTime += t1 - t0;
    largeTime += t2 - t1;
  }
  state.counters["ratio_to_100"] = static_cast<double>(largeTime.count()) /
                                   static_cast<double>(std::max<Clock::rep>(1, smallTime.count()));
  state.counters["contacts"] = static_cast<double>(large.service<engine::Physics>().contactCount());
}
BENCHMARK(BM_ContactsPhase)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The first frame after N static boxes were made (a scene load): the frame that gathers them into the
// tree of still colliders. "share_of_frame" is its cost over a 60 Hz frame.
void BM_FirstFrameAmongStaticBoxes(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration total{};
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::World world;
      makeWallBoxes(world, static_cast<int>(state.range(0)));
      state.ResumeTiming();
      const auto t0 = Clock::now();
      world.step();
      total += Clock::now() - t0;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["share_of_frame"] =
      std::chrono::duration<double>(total).count() / (static_cast<double>(state.iterations()) / 60.0);
}
BENCHMARK(BM_FirstFrameAmongStaticBoxes)->Arg(456)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first ray of a frame after every collider moved: each one's world shape is rebuilt.
void BM_RaycastAfterAllMoved(benchmark::State& state) {
  engine::World world;
  scatter(world, static_cast<int>(state.range(0)));
  auto& physics = world.service<engine::Physics>();
  std::vector<engine::Transform*> movers;
  for (const auto& root : world.roots()) movers.push_back(&root->transform());
  float dx = 0.01f;
  for (auto _ : state) {
    for (auto* t : movers) t->setLocalPosition(t->localPosition() + glm::vec3(dx, 0, 0));
    dx = -dx;
    benchmark::DoNotOptimize(physics.raycast({{0, 1, 0}, {0, 0, 1}}, 1000.f));
  }
}
BENCHMARK(BM_RaycastAfterAllMoved)->Arg(10)->Arg(100)->Arg(1000);

void BM_AStar64(benchmark::State& state) {
  engine::World world;
  auto& grid = world.createObject("grid").add<engine::NavGrid>();
  grid.build(levelMap());
  size_t cells = 0;
  for (auto _ : state) {
    auto path = grid.findPath(engine::NavCell{1, 1}, engine::NavCell{62, 62});
    cells = path.size();
    benchmark::DoNotOptimize(path);
  }
  state.counters["path_cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_AStar64);

// A way for one more agent to a goal whose distance field is already kept.
void BM_SharedPath64(benchmark::State& state) {
  engine::World world;
  auto& grid = world.createObject("grid").add<engine::NavGrid>();
  grid.build(levelMap());
  grid.findPathShared(glm::vec3(1.5f, 0, 1.5f), glm::vec3(62.5f, 0, 62.5f));
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid.findPathShared(glm::vec3(1.5f, 0, 1.5f), glm::vec3(62.5f, 0, 62.5f)));
  }
}
BENCHMARK(BM_SharedPath64);

// One frame of agents hunting one target on the 64 x 64 map: each is given the target's place (as a
// zombie does every pass) and walks. `jump` 0: the target walks round a circle and changes cell every few
// frames; 1: it changes cell every frame, so that every agent plans a new way each frame (the worst case).
void agentsFrame(benchmark::State& state, bool jump) {
  engine::World world;
  auto& grid = world.createObject("grid").add<engine::NavGrid>();
  grid.build(levelMap());
  Lcg rng;
  std::vector<engine::NavAgent*> agents;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& o = world.createObject("zombie" + std::to_string(i));
    o.transform().setLocalPosition({1.f + rng.next() * 62.f, 0, 1.f + rng.next() * 62.f});
    o.add<engine::RigidBody>().useGravity = false;
    o.add<engine::CapsuleCollider>();
    auto& agent = o.add<engine::NavAgent>();
    agent.acceleration = 60.f;
    agent.speed = 1.f;
    agents.push_back(&agent);
  }
  float t = 0.f;
  int frame = 0;
  for (auto _ : state) {
    t += 1.f / 60.f;
    ++frame;
    glm::vec3 target = jump
                           ? glm::vec3(2.5f + static_cast<float>(frame % 60), 0, 2.5f)
                           : glm::vec3(32.f + 20.f * std::cos(t * 0.3f), 0, 32.f + 20.f * std::sin(t * 0.3f));
    for (auto* a : agents) a->setDestination(target);
    world.step();
  }
}

void BM_AgentsFrame(benchmark::State& state) {
  agentsFrame(state, false);
}
BENCHMARK(BM_AgentsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_AgentsFrameAllReplan(benchmark::State& state) {
  agentsFrame(state, true);
}
BENCHMARK(BM_AgentsFrameAllReplan)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
