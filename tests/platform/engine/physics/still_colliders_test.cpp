// Walls that stand still are kept apart from moving colliders and walked nearest first; these check that
// a wall that moves, changes, leaves or switches off after settling is answered for where and as it is now,
// and that the first hit is still decided as a scan in joining order decides it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"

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

}  // namespace
