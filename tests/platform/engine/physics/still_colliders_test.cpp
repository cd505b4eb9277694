// Walls that stand still are kept apart from moving colliders and walked nearest first; these check that
// a wall that moves, changes, leaves or switches off after settling is answered for where and as it is now,
// and that the first hit is still decided as a scan in joining order decides it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/physics/ray_slab.h"
#include "platform/engine/physics/shape_queries.h"

namespace {

using engine::BoxCollider;
using engine::Ray;
using engine::SceneObject;

constexpr int kWalls = 40;
const Ray kDownTheRow{{0, 0, 0}, {0, 0, 1}};
const Ray kBeside{{10, 0, 0}, {0, 0, 1}};

class StillColliders : public testing::Test {
 protected:
  BoxCollider& wall(const std::string& name, glm::vec3 at) {
    auto& o = world.createObject(name);
    o.transform().setLocalPosition(at);
    auto& box = o.add<BoxCollider>();
    box.size = {2.f, 2.f, 1.f};
    return box;
  }
  // A row of walls down the +z axis, the nearest made last; one frame lets them settle.
  void row() {
    for (int i = kWalls - 1; i >= 0; --i)
      walls.insert(walls.begin(),
                   &wall("wall" + std::to_string(i), {0, 0, 5.f + 3.f * static_cast<float>(i)}));
    world.step();
    ASSERT_EQ(physics.stillColliderCount(), static_cast<size_t>(kWalls));
  }
  std::string firstHit(const Ray& ray) {
    auto hit = physics.raycast(ray, 500.f);
    return hit ? hit->collider->object().name() : "-";
  }
  std::vector<std::string> allHits(const Ray& ray) {
    std::vector<std::string> out;
    for (const auto& hit : physics.raycastAll(ray, 500.f)) out.push_back(hit.collider->object().name());
    return out;
  }

  engine::World world;
  engine::Physics& physics = world.service<engine::Physics>();
  std::vector<BoxCollider*> walls;  // nearest first
};

struct AfterSettling {
  const char* what;
  std::function<void(engine::World&, BoxCollider& nearest)> change;
  const char* downTheRow;  // first hit down the row
  const char* beside;      // first hit down a line 10 m to the side
  size_t still;            // walls left among the still ones
};

void PrintTo(const AfterSettling& k, std::ostream* os) {
  *os << k.what;
}

class NearestWall : public StillColliders, public testing::WithParamInterface<AfterSettling> {};

TEST_P(NearestWall, IsAnsweredAsItIsNow) {
  const AfterSettling& k = GetParam();
  row();
  k.change(world, *walls.front());
  EXPECT_EQ(firstHit(kDownTheRow), k.downTheRow);
  EXPECT_EQ(firstHit(kBeside), k.beside);
  const std::vector<std::string> all = allHits(kDownTheRow);
  EXPECT_EQ(all.size(), static_cast<size_t>(std::string(k.downTheRow) == "wall0" ? kWalls : kWalls - 1));
  EXPECT_EQ(all.front(), k.downTheRow);
  // Through a frame (where the still ones may be gathered again), the same answers.
  world.step();
  EXPECT_EQ(firstHit(kDownTheRow), k.downTheRow);
  EXPECT_EQ(firstHit(kBeside), k.beside);
  EXPECT_EQ(physics.stillColliderCount(), k.still);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NearestWall,
    testing::Values(
        AfterSettling{"Untouched", [](engine::World&, BoxCollider&) {}, "wall0", "-", kWalls},
        AfterSettling{"MovedAside",
                      [](engine::World&, BoxCollider& c) {
                        c.transform().setLocalPosition({10, 0, 5});
                      },
                      "wall1", "wall0", kWalls - 1},
        AfterSettling{"MovedAsideAndBack",
                      [](engine::World& w, BoxCollider& c) {
                        c.transform().setLocalPosition({10, 0, 5});
                        w.service<engine::Physics>().raycast(kBeside, 500.f);
                        c.transform().setLocalPosition({0, 0, 5});
                      },
                      "wall0", "-", kWalls - 1},
        AfterSettling{"Destroyed", [](engine::World& w, BoxCollider& c) { w.destroyImmediate(c.object()); },
                      "wall1", "-", kWalls - 1},
        AfterSettling{"Deactivated", [](engine::World&, BoxCollider& c) { c.object().setActive(false); },
                      "wall1", "-", kWalls},
        AfterSettling{"Disabled", [](engine::World&, BoxCollider& c) { c.setEnabled(false); }, "wall1", "-",
                      kWalls},
        // Set in code, without telling anyone: a ray that reaches the old bounds sees the new shape.
        AfterSettling{"CentreSetInCode",
                      [](engine::World&, BoxCollider& c) {
                        c.center = {10, 0, 0};
                      },
                      "wall1", "wall0", kWalls - 1},
        AfterSettling{"GrownInCode",
                      [](engine::World&, BoxCollider& c) {
                        c.size = {30, 2, 1};
                      },
                      "wall0", "wall0", kWalls - 1}),
    [](const testing::TestParamInfo<AfterSettling>& info) { return std::string(info.param.what); });

TEST_F(StillColliders, AWallSwitchedBackOnIsHitAgain) {
  row();
  walls.front()->object().setActive(false);
  world.step();
  EXPECT_EQ(firstHit(kDownTheRow), "wall1");
  walls.front()->object().setActive(true);
  EXPECT_EQ(firstHit(kDownTheRow), "wall0");
}

TEST_F(StillColliders, WallsLeftAfterMostAreDestroyedAreStillFound) {
  row();
  for (size_t i = 0; i + 4 < walls.size(); ++i) world.destroy(walls[i]->object());
  world.step();
  world.step();
  EXPECT_EQ(physics.stillColliderCount(), 4u);
  EXPECT_EQ(firstHit(kDownTheRow), "wall36");
  EXPECT_EQ(allHits(kDownTheRow), (std::vector<std::string>{"wall36", "wall37", "wall38", "wall39"}));
}

TEST_F(StillColliders, ColliderMovedByABodyNeverCountsAsStill) {
  for (int i = 0; i < kWalls; ++i) {
    BoxCollider& box = wall("crate" + std::to_string(i), {0, 0, 5.f + 3.f * static_cast<float>(i)});
    box.object().add<engine::RigidBody>().isKinematic = true;
  }
  world.step();
  EXPECT_EQ(physics.stillColliderCount(), 0u);
  EXPECT_EQ(firstHit(kDownTheRow), "crate0");
}

// Two walls in one place: the one made first is the hit, whichever of them has moved in the meantime (and
// so stands among the moving colliders), and raycastAll and overlapSphere keep joining order.
struct Tie {
  const char* what;
  int moved;  // 0: neither; 1: the first; 2: the second
};

void PrintTo(const Tie& k, std::ostream* os) {
  *os << k.what;
}

class EqualWalls : public StillColliders, public testing::WithParamInterface<Tie> {};

TEST_P(EqualWalls, TheOneMadeFirstWins) {
  BoxCollider& first = wall("first", {0, 0, 5});
  BoxCollider& second = wall("second", {0, 0, 5});
  for (int i = 0; i < kWalls; ++i)
    wall("far" + std::to_string(i), {0, 0, 50.f + 3.f * static_cast<float>(i)});
  world.step();
  ASSERT_EQ(physics.stillColliderCount(), static_cast<size_t>(kWalls + 2));
  if (GetParam().moved != 0) {
    engine::Transform& t = (GetParam().moved == 1 ? first : second).transform();
    t.setLocalPosition({10, 0, 5});
    physics.raycast(kBeside, 500.f);
    t.setLocalPosition({0, 0, 5});
  }
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(firstHit(kDownTheRow), "first");
    const std::vector<std::string> all = allHits(kDownTheRow);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], "first");
    EXPECT_EQ(all[1], "second");
    EXPECT_EQ(physics.overlapSphere({0, 0, 5}, 1.f), (std::vector<engine::Collider*>{&first, &second}));
    world.step();
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, EqualWalls,
                         testing::Values(Tie{"NeitherMoved", 0}, Tie{"FirstMoved", 1}, Tie{"SecondMoved", 2}),
                         [](const testing::TestParamInfo<Tie>& info) {
                           return std::string(info.param.what);
                         });

// Still shapes of every kind, turned and scaled, in worlds from a room to a far-off map, and rays that
// graze along an axis or start far away: the walk that stops at its first hit gives the nearest hit of a
// scan in joining order, to the bit (float rounding in the bounds test must never cut a branch short).
struct FarWorld {
  const char* what;
  float reach;  // colliders and ray origins within this of the origin, on every axis
  float size;   // largest collider
};

void PrintTo(const FarWorld& k, std::ostream* os) {
  *os << k.what;
}

class FirstHitAmongStill : public StillColliders, public testing::WithParamInterface<FarWorld> {};

TEST_P(FirstHitAmongStill, IsTheNearestOfAScan) {
  const FarWorld& k = GetParam();
  std::mt19937 gen(5);
  auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen() / 4294967296.0); };
  auto point = [&](float r) { return glm::vec3(real(-r, r), real(-r, r), real(-r, r)); };
  std::vector<engine::Collider*> all;
  for (int i = 0; i < 400; ++i) {
    auto& o = world.createObject("c" + std::to_string(i));
    o.transform().setLocalPosition(point(k.reach));
    o.transform().setLocalRotation(
        glm::angleAxis(real(-3.2f, 3.2f), glm::normalize(point(1.f) + glm::vec3(0, 1e-3f, 0))));
    o.transform().setLocalScale(glm::vec3(real(0.5f, 2.f)));
    switch (i % 3) {
      case 0:
        o.add<BoxCollider>().size = {real(0.1f, k.size), real(0.1f, k.size), real(0.1f, k.size)};
        break;
      case 1:
        o.add<engine::SphereCollider>().radius = real(0.05f, k.size / 2);
        break;
      default: {
        auto& capsule = o.add<engine::CapsuleCollider>();
        capsule.radius = real(0.05f, k.size / 4);
        capsule.height = real(0.f, k.size);
        break;
      }
    }
    all.push_back(o.get<engine::Collider>());
  }
  // A few exact copies, so that ties at one distance come up.
  for (int i = 0; i < 20; ++i) {
    const engine::Transform& model = all[static_cast<size_t>(i) * 3]->transform();
    auto& o = world.createObject("copy" + std::to_string(i));
    o.transform().setLocalPosition(model.localPosition());
    o.transform().setLocalRotation(model.localRotation());
    o.transform().setLocalScale(model.localScale());
    o.add<BoxCollider>().size = static_cast<BoxCollider*>(all[static_cast<size_t>(i) * 3])->size;
    all.push_back(o.get<engine::Collider>());
  }
  world.step();
  ASSERT_EQ(physics.stillColliderCount(), all.size());

  for (int q = 0; q < 600; ++q) {
    glm::vec3 d = point(1.f);
    if (q % 4 == 0) {  // along an axis, or nearly
      d = glm::vec3(0.f);
      d[q % 3] = 1.f;
      if (q % 8 == 0) d[(q + 1) % 3] = real(-1e-4f, 1e-4f);
    }
    if (glm::length(d) < 1e-3f) d = {1, 0, 0};
    // Half the rays aimed at a collider, so that most of them hit something.
    const glm::vec3 origin = point(k.reach);
    if (q % 2) d = all[static_cast<size_t>(q) % all.size()]->worldShape().center - origin;
    const Ray ray{origin, glm::normalize(d)};
    const float maxDistance = real(0.f, 4.f * k.reach);
    SCOPED_TRACE("ray " + std::to_string(q));

    // The direction made unit once more, as the physics does.
    const Ray unit{ray.origin, ray.direction / glm::length(ray.direction)};
    std::optional<engine::RaycastHit> expected;
    const glm::vec3 inverse = engine::inverseOf(unit.direction);
    for (engine::Collider* c : all) {
      const engine::WorldShape& s = c->worldShape();
      engine::RaycastHit hit{c};
      if (!engine::shapes::rayMeetsBounds(s, unit.origin, inverse, maxDistance) ||
          !engine::shapes::raycast(s, unit.origin, unit.direction, maxDistance, hit.distance, hit.normal))
        continue;
      if (!expected || hit.distance < expected->distance) expected = hit;
    }
    const auto hit = physics.raycast(ray, maxDistance);
    ASSERT_EQ(hit.has_value(), expected.has_value());
    if (!hit) continue;
    ASSERT_EQ(hit->collider->object().name(), expected->collider->object().name());
    EXPECT_EQ(hit->distance, expected->distance);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, FirstHitAmongStill,
                         testing::Values(FarWorld{"Room", 10.f, 3.f}, FarWorld{"Map", 300.f, 20.f},
                                         FarWorld{"FarOff", 5000.f, 200.f}),
                         [](const testing::TestParamInfo<FarWorld>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
