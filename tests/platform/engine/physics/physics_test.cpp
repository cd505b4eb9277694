/*
 * Checks the engine's physics service against geometry worked out by hand: rays, overlap tests,
 * trigger contacts and falling bodies. The scenes live in a fresh World, put together through the
 * fixture's helpers or, in the tests that loop over cases, in a local World per case. Queries are
 * mostly asked right after a change, without a frame in between, because they must see the scene
 * as it stands. Contacts and body motion come out of world.step(), so those tests step once to
 * settle the scene, change something, step again and read the journal or the positions. Tables of
 * cases drive the parameterised suites, and a case's label also becomes its test name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Ray;
using engine::SphereCollider;

// Right-handed turn about +Y: 90 degrees carries +X to -Z and +Z to +X. Several expected positions
// below depend on these signs.
glm::quat yawDegrees(float deg) {
  return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0));
}
// Right-handed turn about +Z: 90 degrees carries +Y to -X, which is how the tests lay an upright
// capsule along the x axis.
glm::quat rollDegrees(float deg) {
  return glm::angleAxis(glm::radians(deg), glm::vec3(0, 0, 1));
}

// Writes "<own object> <- <other collider's object>" for every trigger contact it hears.
class ContactLog : public engine::Component {
 public:
  static constexpr std::string_view kType = "ContactLog";
  // The journal is held by reference, so several logs can share one vector and its entries show
  // the order in which the sides were told. The optional callback runs after the entry is written.
  ContactLog(std::vector<std::string>& journal, std::function<void(Collider&)> then = {})
      : journal_(journal), then_(std::move(then)) {}

 protected:
  void onTriggerEnter(Collider& other) override {
    // Written before the callback runs, because the callback may destroy the other object and its
    // name could not be read afterwards.
    journal_.push_back(object().name() + " <- " + other.object().name());
    if (then_) then_(other);
  }

 private:
  std::vector<std::string>& journal_;
  std::function<void(Collider&)> then_;
};

// googletest builds a new fixture for every test, so worlds, colliders and journals do not leak
// from one test into the next.
class PhysicsTest : public testing::Test {
 protected:
  // Position, rotation and scale are local, so they are relative to the parent when one is given.
  // The default rotation lists w first and is the identity.
  engine::SceneObject& place(std::string name, glm::vec3 at, glm::quat rotation = {1, 0, 0, 0},
                             glm::vec3 scale = glm::vec3(1), engine::SceneObject* parent = nullptr) {
    auto& o = world.createObject(std::move(name), parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(rotation);
    o.transform().setLocalScale(scale);
    return o;
  }
  // The object has scale 1 and no parent, so the radius is also the radius in world units. The
  // returned reference lets a test change the collider or reach its object.
  SphereCollider& sphere(std::string name, glm::vec3 at, float radius) {
    auto& c = place(std::move(name), at).add<SphereCollider>();
    c.radius = radius;
    return c;
  }
  BoxCollider& box(std::string name, glm::vec3 at, glm::vec3 size) {
    auto& c = place(std::move(name), at).add<BoxCollider>();
    c.size = size;
    return c;
  }
  // Gives the name of the nearest collider's object, or "-" for a miss, so that one string
  // comparison covers both outcomes.
  std::string firstHit(const Ray& ray, float maxDistance = 1000.f) {
    auto hit = physics.raycast(ray, maxDistance);
    return hit ? hit->collider->object().name() : "-";
  }

  engine::World world;
  // Bound from the world during construction, so it has to be declared after it: members are
  // initialised in order of declaration.
  engine::Physics& physics = world.service<engine::Physics>();
  std::vector<std::string> journal;
};

// Starts at the origin with a direction of length 1 along +Z, so a hit's distance equals the z of
// the surface it enters.
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

// One shape, one ray: where it enters and with which normal.
struct RayCase {
  const char* what;
  // Builds the shape and returns the collider that the ray is expected to report.
  std::function<Collider&(PhysicsTest&)> make;
  Ray ray;
  float maxDistance;
  // When this is false, distance and normal are not looked at; the table fills them with zeros.
  bool hits;
  float distance;
  glm::vec3 normal;
};
// googletest finds this by argument-dependent lookup and prints the label when a case fails, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.what;
}

// The using declarations make the fixture's protected helpers public, because the lambdas in the
// table are not members and could not call them otherwise. Their static_cast holds since the test
// passes itself, and its class derives from this one.
class RayShapes : public PhysicsTest, public testing::WithParamInterface<RayCase> {
 public:
  using PhysicsTest::box;
  using PhysicsTest::place;
  using PhysicsTest::sphere;
};

// No frame is stepped between building the shape and casting, so a collider must be found as soon
// as it has been added.
TEST_P(RayShapes, EntersWhereTheGeometrySays) {
  const RayCase& c = GetParam();
  Collider& collider = c.make(*this);
  auto hit = physics.raycast(c.ray, c.maxDistance);
  // Has to be an ASSERT: with an EXPECT, a missing hit would go on to dereference an empty
  // optional below.
  ASSERT_EQ(hit.has_value(), c.hits) << c.what;
  if (!c.hits) return;
  EXPECT_EQ(hit->collider, &collider) << c.what;
  // The tolerance grows with distance because float precision shrinks with it: about 0.0019 at 9.5
  // and 0.2 at 999.
  EXPECT_NEAR(hit->distance, c.distance, 2e-4f * std::max(1.f, c.distance)) << c.what;
  // Holds only for directions of length 1, which is what the table uses; a longer one would put
  // the expected point too far out.
  EXPECT_NEAR(glm::distance(hit->point, c.ray.origin + c.ray.direction * c.distance), 0.f,
              2e-4f * std::max(1.f, c.distance))
      << c.what;
  EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.f, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapes,
    testing::Values(
        RayCase{"sphere",
                [](PhysicsTest& t) -> Collider& {
                  return static_cast<RayShapes&>(t).sphere("s", {0, 0, 10}, 0.5f);
                },
                kForward,
                100,
                true,
                9.5f,
                {0, 0, -1}},
        RayCase{"sphere scaled by its object",
                [](PhysicsTest& t) -> Collider& {
                  // Unequal scale cannot turn a sphere into an ellipsoid here: the largest axis
                  // counts in every direction, so the surface is at 10 - 1 = 9 even though z
                  // itself is not scaled.
                  auto& s = static_cast<RayShapes&>(t)
                                .place("s", {0, 0, 10}, {1, 0, 0, 0}, {1, 2, 1})
                                .add<SphereCollider>();
                  return s;  // radius 0.5 x largest scale 2
                },
                kForward,
                100,
                true,
                9.f,
                {0, 0, -1}},
        RayCase{"sphere passed by",
                [](PhysicsTest& t) -> Collider& {
                  // The centre is 0.51 off the ray and the radius 0.5, so it misses by 0.01.
                  return static_cast<RayShapes&>(t).sphere("s", {0.51f, 0, 10}, 0.5f);
                },
                kForward,
                100,
                false,
                0,
                {}},
        RayCase{"ray starting inside a sphere",
                [](PhysicsTest& t) -> Collider& {
                  // The origin is 0.2 from the centre, well inside. The ray would leave the sphere
                  // at z = 0.7, but leaving is not a hit; only entering is.
                  return static_cast<RayShapes&>(t).sphere("s", {0, 0, 0.2f}, 0.5f);
                },
                kForward,
                100,
                false,
                0,
                {}},
        RayCase{"sphere behind the ray",
                [](PhysicsTest& t) -> Collider& {
                  // The line through the ray does cross this sphere, but at negative distances,
                  // from -5.5 to -4.5.
                  return static_cast<RayShapes&>(t).sphere("s", {0, 0, -5}, 0.5f);
                },
                kForward,
                100,
                false,
                0,
                {}},
        RayCase{"box face",
                [](PhysicsTest& t) -> Collider& {
                  // Sizes are full extents, not half ones: size 2 puts the near face at 10 - 1 =
                  // 9.
                  return static_cast<RayShapes&>(t).box("b", {0, 0, 10}, {2, 2, 2});
                },
                kForward,
                100,
                true,
                9.f,
                {0, 0, -1}},
        RayCase{"box from the side",
                [](PhysicsTest& t) -> Collider& {
                  // The ray runs 0.5 below the centre, still within the half height of 1, and
                  // meets the face at x = 10 - 1 = 9.
                  return static_cast<RayShapes&>(t).box("b", {10, 0.5f, 0}, {2, 2, 2});
                },
                Ray{{0, 0, 0}, {1, 0, 0}},
                100,
                true,
                9.f,
                {-1, 0, 0}},
        RayCase{"box turned 45 degrees",
                [](PhysicsTest& t) -> Collider& {
                  // The unit box turns an edge towards the ray, at z = 10 - 0.707 on the axis. The
                  // ray runs 0.1 beside it, where the 45 degree face lies 0.1 further back, which
                  // gives 10.1 - 0.707 = 9.393. On the edge itself two faces would tie and the
                  // normal would be ambiguous.
                  return static_cast<RayShapes&>(t).place("b", {0, 0, 10}, yawDegrees(45)).add<BoxCollider>();
                },
                Ray{{0.1f, 0, 0}, {0, 0, 1}}, 100, true, 10.1f - std::sqrt(0.5f),
                glm::normalize(glm::vec3(1, 0, -1))},
        RayCase{"box stretched by its object's scale",
                [](PhysicsTest& t) -> Collider& {
                  // The default box is 1 long, so a z scale of 4 gives a half depth of 2 and a
                  // face at 10 - 2 = 8. Unlike the sphere, a box scales each axis on its own.
                  return static_cast<RayShapes&>(t)
                      .place("b", {0, 0, 10}, {1, 0, 0, 0}, {1, 1, 4})
                      .add<BoxCollider>();
                },
                kForward,
                100,
                true,
                8.f,
                {0, 0, -1}},
        RayCase{"box offset by its centre",
                [](PhysicsTest& t) -> Collider& {
                  auto& b = static_cast<RayShapes&>(t).box("b", {0, 0, 10}, {1, 1, 1});
                  // The offset moves the box but not its object: the centre comes to z = 9 and the
                  // face to 9 - 0.5 = 8.5.
                  b.center = {0, 0, -1};
                  return b;
                },
                kForward,
                100,
                true,
                8.5f,
                {0, 0, -1}},
        RayCase{"box passed by",
                [](PhysicsTest& t) -> Collider& {
                  // The box spans x from 0.01 to 2.01, so the ray at x = 0 passes just outside it.
                  return static_cast<RayShapes&>(t).box("b", {1.01f, 0, 10}, {2, 2, 2});
                },
                kForward,
                100,
                false,
                0,
                {}},
        RayCase{"capsule side",
                [](PhysicsTest& t) -> Collider& {
                  // A default capsule stands along y with radius 0.5, so its side faces the ray at
                  // 10 - 0.5 = 9.5.
                  return static_cast<RayShapes&>(t).place("c", {0, 0, 10}).add<CapsuleCollider>();
                },
                kForward,
                100,
                true,
                9.5f,
                {0, 0, -1}},
        RayCase{"capsule cap from above",
                [](PhysicsTest& t) -> Collider& {
                  // The height of 2 counts the round caps, so the top is at y = 1 and the ray from
                  // y = 10 travels 9.
                  return static_cast<RayShapes&>(t).place("c", {0, 0, 0}).add<CapsuleCollider>();
                },
                Ray{{0, 10, 0}, {0, -1, 0}},
                100,
                true,
                9.f,
                {0, 1, 0}},
        RayCase{
            "capsule lying along X meets its cap",
            [](PhysicsTest& t) -> Collider& {
              // The roll lays the long axis along x, which puts the tip of the cap at x = 1 and
              // the hit at 10 - 1 = 9.
              return static_cast<RayShapes&>(t).place("c", {0, 0, 0}, rollDegrees(90)).add<CapsuleCollider>();
            },
            Ray{{10, 0, 0}, {-1, 0, 0}},
            100,
            true,
            9.f,
            {1, 0, 0}},
        RayCase{"capsule passed by",
                [](PhysicsTest& t) -> Collider& {
                  return static_cast<RayShapes&>(t).place("c", {0.51f, 0, 10}).add<CapsuleCollider>();
                },
                kForward,
                100,
                false,
                0,
                {}},
        RayCase{
            "sphere child of a scaled, turned parent",
            [](PhysicsTest& t) -> Collider& {
              auto& self = static_cast<RayShapes&>(t);
              // The parent's scale doubles the child's offset of 1 and its radius of 0.5, and the
              // half turn flips the offset from +Z to -Z. The child therefore ends up in front of
              // the parent, not behind it.
              auto& parent = self.place("p", {0, 0, 10}, yawDegrees(180), {2, 2, 2});
              return self.place("s", {0, 0, 1}, {1, 0, 0, 0}, glm::vec3(1), &parent).add<SphereCollider>();
            },
            kForward,
            100,
            true,
            7.f,
            {0, 0, -1}},  // centre at z = 10 - 2, radius 1
        // A head-sized target at the edge of a thousand-unit ray.
        RayCase{"surface at 999",
                [](PhysicsTest& t) -> Collider& {
                  return static_cast<RayShapes&>(t).sphere("h", {0, 0, 999.25f}, 0.25f);
                },
                kForward,
                1000,
                true,
                999.f,
                {0, 0, -1}},
        RayCase{"surface at exactly the limit",
                [](PhysicsTest& t) -> Collider& {
                  // The near surface is at 1000.25 - 0.25 = 1000, which float holds exactly, so
                  // this shows that the maximum distance itself still counts as a hit.
                  return static_cast<RayShapes&>(t).sphere("h", {0, 0, 1000.25f}, 0.25f);
                },
                kForward,
                1000,
                true,
                1000.f,
                {0, 0, -1}},
        RayCase{"surface at 1001",
                [](PhysicsTest& t) -> Collider& {
                  // The near surface at 1001 is one unit past the limit, so this is a miss
                  // although nothing else is in the way.
                  return static_cast<RayShapes&>(t).sphere("h", {0, 0, 1001.25f}, 0.25f);
                },
                kForward,
                1000,
                false,
                0,
                {}},
        RayCase{"box at 1001",
                [](PhysicsTest& t) -> Collider& {
                  return static_cast<RayShapes&>(t).box("h", {0, 0, 1001.5f}, glm::vec3(1));
                },
                kForward,
                1000,
                false,
                0,
                {}},
        RayCase{"capsule at 999",
                [](PhysicsTest& t) -> Collider& {
                  return static_cast<RayShapes&>(t).place("h", {0, 0, 999.5f}).add<CapsuleCollider>();
                },
                kForward,
                1000,
                true,
                999.f,
                {0, 0, -1}}),
    [](const testing::TestParamInfo<RayCase>& info) {
      // googletest allows only letters, digits and underscores in these names and requires them to
      // be unique, so "box face" becomes box_face. Two labels that differ only in punctuation
      // would clash.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(PhysicsTest, TheNearestColliderWinsAndRaycastAllSortsByDistance) {
  // Added out of order, farthest first, so that neither result can come out right merely by
  // following the order of creation.
  sphere("far", {0, 0, 30}, 1);
  box("wall", {0, 0, 10}, {10, 10, 1});
  sphere("near", {0, 0, 5}, 1);
  EXPECT_EQ(firstHit(kForward), "near");
  auto all = physics.raycastAll(kForward, 100);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->object().name(), "near");
  EXPECT_EQ(all[1].collider->object().name(), "wall");
  EXPECT_EQ(all[2].collider->object().name(), "far");
  // The wall is 1 thick around z = 10, so its near face is at 9.5.
  EXPECT_FLOAT_EQ(all[1].distance, 9.5f);
  // The limit of 20 drops "far", whose surface starts at 29, and keeps the surfaces at 4 and 9.5.
  EXPECT_EQ(physics.raycastAll(kForward, 20).size(), 2u);
}

TEST_F(PhysicsTest, TriggersAreHitOnlyWhileQueriesHitTriggers) {
  sphere("zone", {0, 0, 5}, 1).isTrigger = true;
  sphere("zombie", {0, 0, 10}, 1);
  EXPECT_EQ(firstHit(kForward), "zone");
  // Takes effect on the next query without a step, and holds for raycast, raycastAll and
  // overlapSphere alike.
  physics.queriesHitTriggers = false;
  EXPECT_EQ(firstHit(kForward), "zombie");
  EXPECT_EQ(physics.raycastAll(kForward, 100).size(), 1u);
  EXPECT_TRUE(physics.overlapSphere({0, 0, 5}, 0.1f).empty());
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNotHit) {
  // The three spheres that must be skipped stand in front of "last", so a single one wrongly kept
  // would be the first hit.
  auto& hidden = sphere("hidden", {0, 0, 3}, 1);
  auto& off = sphere("off", {0, 0, 6}, 1);
  auto& gone = sphere("gone", {0, 0, 9}, 1);
  sphere("last", {0, 0, 12}, 1);
  hidden.object().setActive(false);
  off.setEnabled(false);
  world.destroy(gone.object());
  EXPECT_EQ(firstHit(kForward), "last");  // marked for destruction counts as gone already
  world.step();
  // Four were made and one destroyed. The inactive and the disabled collider still count; they are
  // only left out of queries.
  EXPECT_EQ(physics.colliderCount(), 3u);
  // Activating the object again brings its collider back into queries at once, without another
  // step.
  hidden.object().setActive(true);
  EXPECT_EQ(firstHit(kForward), "hidden");
}

TEST_F(PhysicsTest, ManyCollidersLeavingAndJoiningKeepTheQueriesRight) {
  // Spheres along +Z at 2, 4, 6, ...; all but every fourth go away.
  std::vector<SphereCollider*> row;
  // Sphere i stands at z = 2 + 2i, so s0 is at 2 and s199 at 400. The row keeps pointers only to
  // mark objects for destruction before the step.
  for (int i = 0; i < 200; ++i) row.push_back(&sphere("s" + std::to_string(i), {0, 0, 2.f + 2.f * i}, 0.5f));
  for (int i = 0; i < 200; ++i) {
    // Keeps i = 3, 7, ..., 199, which is 50 spheres, and removes three out of every four, so gaps
    // open throughout the set and not just at one end.
    if (i % 4 != 3) world.destroy(row[i]->object());
  }
  world.step();
  EXPECT_EQ(physics.colliderCount(), 50u);
  EXPECT_EQ(firstHit(kForward), "s3");
  EXPECT_EQ(physics.raycastAll(kForward, 1000).size(), 50u);
  // Joins after the mass removal, with its surface at 0.75, in front of s3 at z = 8.
  sphere("late", {0, 0, 1}, 0.25f);
  world.step();
  EXPECT_EQ(physics.colliderCount(), 51u);
  EXPECT_EQ(firstHit(kForward), "late");
  // s199 was among the last added before the removal, and must still be found at the far end of
  // the sorted list.
  EXPECT_EQ(physics.raycastAll(kForward, 1000).back().collider->object().name(), "s199");
}

// No frame is stepped in this test, so every answer has to come from the transforms and shape
// values as they are at the time of the query.
TEST_F(PhysicsTest, QueriesSeeCollidersWhereTheyAreNow) {
  auto& target = sphere("target", {0, 0, 10}, 0.5f);
  EXPECT_EQ(firstHit(kForward), "target");
  target.transform().setLocalPosition({5, 0, 10});  // moved without a frame in between
  EXPECT_EQ(firstHit(kForward), "-");
  // A parent's move carries its children's colliders.
  auto& parent = place("parent", {-5, 0, 0});
  // The parent's x of -5 and the local 5 cancel, which puts the kid on the ray at x = 0. Moving
  // the parent to 0 shifts it to x = 5, out of reach.
  auto& kid = place("kid", {5, 0, 20}, {1, 0, 0, 0}, glm::vec3(1), &parent).add<SphereCollider>();
  EXPECT_EQ(firstHit(kForward), "kid");
  parent.transform().setLocalPosition({0, 0, 0});
  EXPECT_EQ(firstHit(kForward), "-");
  parent.transform().setLocalPosition({-5, 0, 0});
  // So does a change of the shape's own values.
  const Ray offCentre{{0.2f, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(firstHit(offCentre), "kid");
  // The ray is 0.2 off the kid's centre: inside the default radius of 0.5, but outside 0.01. The
  // new centre then moves the tiny sphere onto the ray.
  kid.radius = 0.01f;
  EXPECT_EQ(firstHit(offCentre), "-");
  kid.center = {0.2f, 0, 0};
  EXPECT_EQ(firstHit(offCentre), "kid");
}

// Between frames a ray looks only at the moved colliders it could reach; the others must still be found
// where they went by the next ray, and not where they were, however their parents scale and turn them.
TEST_F(PhysicsTest, ARayPastMovedCollidersLeavesThemToBeFoundWhereTheyWent) {
  struct Case {
    const char* what;
    std::function<Collider&(engine::SceneObject& parent)> make;
    glm::quat turn;
    glm::vec3 scale;
    float edge;  // how far from the parent's axis the shape reaches along x once placed
  };
  // Each edge is worked out in the order scale, then rotation. It is the largest x the shape
  // reaches, so a bound that ignores the offset, the scale or the turn comes out too small and
  // loses the hit.
  const Case cases[] = {
      {"a sphere off its object's centre, scaled up",
       [](engine::SceneObject& p) -> Collider& {
         // The scale of 4 applies to the centre offset as well as the radius: 0.5 x 4 + 1 x 4 = 6.
         auto& c = p.add<SphereCollider>();
         c.radius = 1.f;
         c.center = {0.5f, 0, 0};
         return c;
       },
       {1, 0, 0, 0},
       glm::vec3(4),
       6.f},
      {"a capsule laid along x by its parent's roll",
       [](engine::SceneObject& p) -> Collider& {
         // The half height of 3 is doubled by the y scale before the roll turns y into x, which
         // gives 6. The radius stays 0.5.
         auto& c = p.add<CapsuleCollider>();
         c.radius = 0.5f;
         c.height = 6.f;
         return c;
       },
       rollDegrees(90), glm::vec3(1, 2, 1), 6.f},
      {"a box stretched along x",
       [](engine::SceneObject& p) -> Collider& {
         // The half depth of 1 becomes 5 through the z scale, and the yaw then turns z into x.
         auto& c = p.add<BoxCollider>();
         c.size = {1, 1, 2};
         return c;
       },
       yawDegrees(90), glm::vec3(1, 1, 5), 5.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World w;
    auto& ph = w.service<engine::Physics>();
    auto& parent = w.createObject("parent");
    parent.transform().setLocalRotation(c.turn);
    parent.transform().setLocalScale(c.scale);
    auto& collider = c.make(parent);
    // Lets physics settle on the shape at its first place, so that the moves below happen between
    // frames.
    w.step();
    parent.transform().setLocalPosition({0, 0, 40});
    // A ray far from both places, then rays just inside the shape's far edge where it was and where it went.
    EXPECT_FALSE(ph.raycast(Ray{{0, 100, 0}, {0, 0, 1}}, 100.f));
    // Only 0.05 inside the edge, so that a reach judged slightly too short already shows as a
    // miss.
    const float inside = c.edge - 0.05f;
    // Runs from z = -20 to 10: across the old place around 0, but ending well before the new one
    // around 40.
    EXPECT_FALSE(ph.raycast(Ray{{inside, 0, -20}, {0, 0, 1}}, 30.f));
    const auto hit = ph.raycast(Ray{{inside, 0, 0}, {0, 0, 1}}, 100.f);
    EXPECT_TRUE(hit && hit->collider == &collider);
    // A second move without a step, checked with raycastAll in the same way. The middle ray ends
    // at z = 50, past the old place at 40 and short of the new one at 80.
    parent.transform().setLocalPosition({0, 0, 80});
    EXPECT_TRUE(ph.raycastAll(Ray{{0, 100, 0}, {0, 0, 1}}, 100.f).empty());
    EXPECT_TRUE(ph.raycastAll(Ray{{inside, 0, 0}, {0, 0, 1}}, 50.f).empty());
    const auto all = ph.raycastAll(Ray{{inside, 0, 50}, {0, 0, 1}}, 50.f);
    EXPECT_TRUE(all.size() == 1 && all.front().collider == &collider);
  }
}

// A zombie's hit zone ("zone", 4 along x from the root) is built, then moved between frames; a ray through
// where it went finds it, and a ray through where it was does not. When only the root moved, the ray knows
// from the root alone that it passes far from the zone; when anything under the root moved too, or the root
// is a root no longer, it must place the zone again.
TEST_F(PhysicsTest, ARayFindsAHitZoneWhereItsRootOrItsPartsTookIt) {
  // References to the objects of one world, handed to a case's move. They are valid for a single
  // pass of the loop, since each pass builds its own world.
  struct Scene {
    engine::SceneObject& root;
    engine::SceneObject& mesh;
    engine::SceneObject& zone;
    SphereCollider& collider;
    engine::SceneObject& other;  // a root far off
  };
  struct Case {
    const char* what;
    std::function<void(Scene&)> move;
    glm::vec3 now;  // where the zone's centre is after the move
    float radius;   // and its radius
  };
  // The zone starts at (4, 0, 0) with radius 0.5. A plain quarter turn of the root takes it to (0,
  // 0, -4). Where the root goes under the far root at x = 50, the false passed to setParent keeps
  // the local transform, so the zone comes to 50 + 4 = 54.
  const Case cases[] = {
      {"the root turned",
       [](Scene& s) { s.root.transform().setLocalRotation(yawDegrees(90)); },
       {0, 0, -4},
       0.5f},
      {"the root shifted and grown",
       [](Scene& s) {
         // The x scale of 3 takes the offset from 4 to 12. The radius follows the largest scale,
         // so it becomes 1.5.
         s.root.transform().setLocalPosition({0, 0, 10});
         s.root.transform().setLocalScale({3, 1, 1});
       },
       {12, 0, 10},
       1.5f},
      {"the root turned, then a part under it shifted",
       [](Scene& s) {
         // The shift gives the zone the place (4, 0, 20) within the root, and the quarter turn
         // maps that to (20, 0, -4). The next case does the same in reverse order and must end at
         // the same place.
         s.root.transform().setLocalRotation(yawDegrees(90));
         s.mesh.transform().setLocalPosition({0, 0, 20});
       },
       {20, 0, -4},
       0.5f},
      {"a part under the root shifted, then the root turned",
       [](Scene& s) {
         s.mesh.transform().setLocalPosition({0, 0, 20});
         s.root.transform().setLocalRotation(yawDegrees(90));
       },
       {20, 0, -4},
       0.5f},
      {"the zone grown, then the root shifted",
       [](Scene& s) {
         // Changes the shape and not a transform. A reach remembered from the old radius of 0.5
         // would let the ray, now 5.95 off the centre, pass by.
         s.collider.radius = 6.f;
         s.root.transform().setLocalPosition({0, 0, 30});
       },
       {4, 0, 30},
       6.f},
      {"the root put under the far root",
       [](Scene& s) { s.root.setParent(&s.other, false); },
       {54, 0, 0},
       0.5f},
      {"the root put under the far root, which then turned",
       [](Scene& s) {
         // The zone hangs 4 along x from the far root at x = 50, so the later turn swings it to
         // (50, 0, -4). The old root's own transform has not changed since it was moved under the
         // other.
         s.root.setParent(&s.other, false);
         s.other.transform().setLocalRotation(yawDegrees(90));
       },
       {50, 0, -4},
       0.5f},
      {"the zone put under the far root, and the old root turned",
       [](Scene& s) {
         // The zone now follows the far root only, so turning the old root must not take it along.
         s.zone.setParent(&s.other, false);
         s.root.transform().setLocalRotation(yawDegrees(90));
       },
       {54, 0, 0},
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World w;
    auto& ph = w.service<engine::Physics>();
    auto& root = w.createObject("root");
    auto& mesh = root.createChild("mesh");
    auto& zone = mesh.createChild("zone");
    zone.transform().setLocalPosition({4, 0, 0});
    auto& collider = zone.add<SphereCollider>();
    collider.radius = 0.5f;
    auto& other = w.createObject("other");
    other.transform().setLocalPosition({50, 0, 0});
    // Settles the scene first, so that the move below is a change made between frames.
    w.step();
    Scene scene{root, mesh, zone, collider, other};
    c.move(scene);
    // Along z, just inside the zone's far edge where it went (far from the root's origin wherever the zone
    // went far from it), then through where it was. The first ray is the first query after the move.
    const auto hit = ph.raycast(Ray{{c.now.x + c.radius - 0.05f, 0, c.now.z - 50}, {0, 0, 1}}, 100.f);
    EXPECT_TRUE(hit && hit->collider == &collider);
    // Passes 0.05 inside the old edge at x = 4.5. It ends at z = 10 so that the zone grown to
    // radius 6, which begins at z = 24, is not hit on the way.
    EXPECT_FALSE(ph.raycast(Ray{{4.45f, 0, -50}, {0, 0, 1}}, 60.f));
  }
}

TEST_F(PhysicsTest, LinecastStopsAtItsEndAndIgnoresEmptySegments) {
  sphere("s", {0, 0, 10}, 1);
  // The sphere's surface is at z = 9, so a segment ending at 8.99 falls short while one ending
  // exactly on it counts as a hit.
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 8.99f}));
  auto hit = physics.linecast({0, 0, 0}, {0, 0, 9});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->distance, 9.f);
  EXPECT_TRUE(physics.linecast({0, 0, 20}, {0, 0, 0}));  // from the far side
  // A segment without length and a ray without direction both have nothing to normalise, and they
  // count as a miss instead of giving NaN distances.
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, 0}, {0, 0, 0}}, 100));
  // An unnormalised direction still measures in world units.
  auto scaled = physics.raycast(Ray{{0, 0, 0}, {0, 0, 5}}, 100);
  ASSERT_TRUE(scaled);
  EXPECT_FLOAT_EQ(scaled->distance, 9.f);
}

// Pairs of shapes, overlapping or just apart.
struct OverlapCase {
  const char* what;
  // Must create objects named exactly "a" and "b", each with a collider, because the test finds
  // them by name and dereferences what it gets.
  std::function<void(PhysicsTest&)> make;
  bool overlaps;
};
// Same purpose as the printer for RayCase: a failing case shows its label.
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.what;
}

class Overlaps : public PhysicsTest, public testing::WithParamInterface<OverlapCase> {
 public:
  using PhysicsTest::box;
  using PhysicsTest::place;
  using PhysicsTest::sphere;
};

// Asks both ways round, since the answer must not depend on which shape is asked. It steps no
// frame, so overlaps() has to work on colliders that were only just placed.
TEST_P(Overlaps, ShapesTouchOrNot) {
  GetParam().make(*this);
  auto* a = world.find("a")->get<Collider>();
  auto* b = world.find("b")->get<Collider>();
  EXPECT_EQ(a->overlaps(*b), GetParam().overlaps) << GetParam().what;
  EXPECT_EQ(b->overlaps(*a), GetParam().overlaps) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Overlaps,
    testing::Values(
        OverlapCase{"spheres touching",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.sphere("a", {0, 0, 0}, 1);
                      // The radii add up to 2: centres 1.99 apart overlap, and the 2.01 of the
                      // next case does not.
                      s.sphere("b", {1.99f, 0, 0}, 1);
                    },
                    true},
        OverlapCase{"spheres apart",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.sphere("a", {0, 0, 0}, 1);
                      s.sphere("b", {2.01f, 0, 0}, 1);
                    },
                    false},
        OverlapCase{"sphere by a box corner",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.box("a", {0, 0, 0}, {2, 2, 2});
                      // On each axis the centre is only 0.5 beyond the box, less than the radius.
                      // A test of one axis at a time would call this a touch; the true distance to
                      // the corner does not.
                      s.sphere("b", {1.5f, 1.5f, 0}, 0.69f);  // corner distance 0.707
                    },
                    false},
        OverlapCase{"boxes turned apart",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.place("a", {0, 0, 0}, yawDegrees(45)).add<BoxCollider>();
                      s.box("b", {1.25f, 0, 0}, {1, 1, 1});  // 0.707 + 0.5 < 1.25
                    },
                    false},
        OverlapCase{"boxes turned touching",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.place("a", {0, 0, 0}, yawDegrees(45)).add<BoxCollider>();
                      // The turned box reaches 0.707 along x and the straight one 0.5. Together
                      // that is 1.207, more than the 1.15 between the centres.
                      s.box("b", {1.15f, 0, 0}, {1, 1, 1});
                    },
                    true},
        OverlapCase{"capsule lying through a box",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.box("a", {0, 0, 0}, {1, 1, 1});
                      // The lowest line of the capsule is at 0.9 - 0.5 = 0.4, below the box's top
                      // at 0.5. With a height of 10 both ends lie far outside the box, so only the
                      // middle of the capsule can find the overlap.
                      auto& c = s.place("b", {0, 0.9f, 0}, rollDegrees(90)).add<CapsuleCollider>();
                      c.height = 10;
                    },
                    true},
        OverlapCase{"capsule above a box",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.box("a", {0, 0, 0}, {1, 1, 1});
                      // As above, but the underside is at 1.01 - 0.5 = 0.51, just clear of the top
                      // at 0.5.
                      auto& c = s.place("b", {0, 1.01f, 0}, rollDegrees(90)).add<CapsuleCollider>();
                      c.height = 10;
                    },
                    false},
        OverlapCase{"capsules crossing",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.place("a", {0, 0, 0}).add<CapsuleCollider>();
                      // The axes cross 0.9 apart, less than the two radii of 0.5 together.
                      s.place("b", {0, 0, 0.9f}, rollDegrees(90)).add<CapsuleCollider>();
                    },
                    true},
        OverlapCase{"capsule end above a sphere",
                    [](PhysicsTest& t) {
                      auto& s = static_cast<Overlaps&>(t);
                      s.place("a", {0, 0, 0}).add<CapsuleCollider>();  // top at y = 1
                      // The sphere's lowest point is at 1.6 - 0.5 = 1.1, which leaves a gap of 0.1
                      // above the capsule's top.
                      s.sphere("b", {0, 1.6f, 0}, 0.5f);
                    },
                    false}),
    [](const testing::TestParamInfo<OverlapCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// ---------------------------------------------------------------- trigger contacts

TEST_F(PhysicsTest, ABodyEnteringATriggerTellsBothSidesOncePerContact) {
  auto& zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone.isTrigger = true;
  zone.object().add<ContactLog>(journal);
  auto& player = sphere("player", {5, 0, 0}, 0.5f);
  // Kinematic, so gravity does not move the player and it stays where the test puts it.
  player.object().add<engine::RigidBody>().isKinematic = true;
  player.object().add<ContactLog>(journal);
  world.step();
  EXPECT_TRUE(journal.empty());
  // The player reaches in to x = 1.4 - 0.5 = 0.9, and the zone's face is at 1.
  player.transform().setLocalPosition({1.4f, 0, 0});  // touching the zone's face
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"zone <- player", "player <- zone"}));
  player.transform().setLocalPosition({0.5f, 0, 0});  // moving inside: the same contact
  world.stepFrames(3);
  EXPECT_EQ(journal.size(), 2u);
  // Leaving writes nothing, but it ends the contact, so the return below counts as a new one and
  // adds two more entries, one for each side.
  player.transform().setLocalPosition({5, 0, 0});
  world.step();
  player.transform().setLocalPosition({0, 0, 0});
  world.step();
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(PhysicsTest, ContactsNeedABodyOrMotion) {
  auto& zone = sphere("zone", {0, 0, 0}, 1);
  zone.isTrigger = true;
  zone.object().add<ContactLog>(journal);
  // No body and no motion on either side, so a plain overlap with the trigger does not become a
  // contact.
  auto& wall = box("wall", {0.5f, 0, 0}, {1, 1, 1});  // overlapping from the start, never moving
  world.stepFrames(3);
  EXPECT_TRUE(journal.empty());
  // A collider without a body that walks in is a contact.
  auto& walker = sphere("walker", {0, 0, 5}, 0.5f);
  // Settles the walker outside the zone first, so that the next step sees it move in.
  world.step();
  walker.transform().setLocalPosition({0, 0, 1});
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"zone <- walker"}));
  // Moving the trigger onto a still collider is one too.
  journal.clear();
  // Takes the wall clear and steps, so its own motion is over before the trigger moves. At x = 9
  // the zone reaches to 10 and the wall begins at 9.5, so the contact comes from the trigger's
  // motion alone.
  wall.transform().setLocalPosition({10, 0, 0});
  world.step();
  zone.transform().setLocalPosition({9, 0, 0});
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"zone <- wall"}));
}

TEST_F(PhysicsTest, CollidersOfOneRootNeverTouchAndABodyOnTheRootHearsItsChildren) {
  auto& zombie = place("zombie", {5, 0, 0});
  // The body and the log sit on the root, while the colliders sit on its children. The root hears
  // contacts through the body above them.
  zombie.add<engine::RigidBody>().isKinematic = true;
  zombie.add<ContactLog>(journal);
  place("body", {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1), &zombie).add<CapsuleCollider>();
  // Overlaps the "body" capsule completely from the start, so the empty journal below shows that
  // the shared root is what keeps the two apart.
  auto& sense = place("sense", {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1), &zombie).add<SphereCollider>();
  sense.isTrigger = true;
  auto& zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone.isTrigger = true;
  world.step();
  EXPECT_TRUE(journal.empty());  // the zombie's own trigger does not see its own body
  zombie.transform().setLocalPosition({0, 0, 0});
  world.step();
  // Both of the zombie's colliders enter the zone; the root hears each.
  EXPECT_EQ(journal, (std::vector<std::string>{"zombie <- zone", "zombie <- zone"}));
}

TEST_F(PhysicsTest, DisablingEndsAContactAndEnablingStartsANewOne) {
  auto& zone = sphere("zone", {0, 0, 0}, 1);
  zone.isTrigger = true;
  auto& player = sphere("player", {0, 0, 0.5f}, 0.5f);
  player.object().add<engine::RigidBody>().isKinematic = true;
  player.object().add<ContactLog>(journal);
  world.step();
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(physics.contactCount(), 1u);
  // Disabling drops the contact at the next step. Enabling the zone then makes a new one although
  // nothing has moved, because the player has a body.
  zone.setEnabled(false);
  world.step();
  EXPECT_EQ(physics.contactCount(), 0u);
  zone.setEnabled(true);
  world.step();
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PhysicsTest, DestroyingTheOtherSideDuringAContactIsSafe) {
  auto& zone = sphere("zone", {0, 0, 0}, 1);
  zone.isTrigger = true;
  // Destroys the pickup while its contact is still being reported. The zone is told first, so the
  // pickup's own log no longer gets its turn and the journal holds one entry. The reference must
  // not be used after this call.
  zone.object().add<ContactLog>(journal, [&](Collider& other) { world.destroyImmediate(other.object()); });
  auto& pickup = sphere("pickup", {0, 0, 0}, 0.5f);
  pickup.object().add<engine::RigidBody>().isKinematic = true;
  pickup.object().add<ContactLog>(journal);
  world.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"zone <- pickup"}));
  EXPECT_EQ(world.find("pickup"), nullptr);
  EXPECT_EQ(physics.contactCount(), 0u);
  // One more frame, which has to run through without touching the destroyed collider.
  world.step();
}

// A still collider touching a still trigger is a contact only while a body moves it, so the contact says
// which answer the physics holds for the collider's body after its parents or the bodies above it change.
struct BodyChange {
  const char* what;
  // Given the two parents "holder" and "other" and the collider's object "part" (under holder).
  std::function<void(engine::SceneObject& holder, engine::SceneObject& other, engine::SceneObject& part)>
      change;
  // Whether the holder has a body before the change is applied.
  bool bodyOnHolder;
  // Whether the part must have a body above it afterwards, and so touch the zone.
  bool touches;
};
void PrintTo(const BodyChange& c, std::ostream* os) {
  *os << c.what;
}

class BodyChanges : public PhysicsTest, public testing::WithParamInterface<BodyChange> {
 public:
  using PhysicsTest::place;
};

// Holder, other and zone all sit at the origin, so changing parents leaves the part at z = 0.5,
// inside the zone. The outcome then depends on the body alone and not on position.
TEST_P(BodyChanges, AreSeenByTheContacts) {
  const BodyChange& k = GetParam();
  auto& zone = sphere("zone", {0, 0, 0}, 1.f);
  zone.isTrigger = true;
  zone.object().add<ContactLog>(journal);
  // Kept off during the set-up. Otherwise the contact would already form in the first step, before
  // the change that is being tested.
  zone.setEnabled(false);
  auto& holder = place("holder", {0, 0, 0});
  if (k.bodyOnHolder) holder.add<engine::RigidBody>().isKinematic = true;
  auto& other = place("other", {0, 0, 0});
  auto& part = place("part", {0, 0, 0.5f}, {1, 0, 0, 0}, glm::vec3(1), &holder);
  part.add<SphereCollider>().radius = 0.5f;
  world.step();
  k.change(holder, other, part);
  // Two frames, so that the change no longer counts as motion; then the zone looks.
  world.stepFrames(2);
  ASSERT_TRUE(journal.empty());
  // Enabling the trigger does not count as motion, so an entry appears only if physics finds a
  // body for the part.
  zone.setEnabled(true);
  world.step();
  EXPECT_EQ(journal, k.touches ? std::vector<std::string>{"zone <- part"} : std::vector<std::string>{});
}

using Obj = engine::SceneObject;
// The first two rows are the baseline: a body above the part gives a contact, and none gives no
// contact. The others start from one of these states and change the parents or the bodies, so a
// remembered answer that is not renewed fails.
const BodyChange kBodyChanges[] = {
    {"nothing changes under a body", [](Obj&, Obj&, Obj&) {}, true, true},
    {"nothing changes without a body", [](Obj&, Obj&, Obj&) {}, false, false},
    {"moved away from its body", [](Obj&, Obj&, Obj& part) { part.setParent(nullptr); }, true, false},
    {"moved under a body",
     [](Obj&, Obj& other, Obj& part) {
       other.add<engine::RigidBody>().isKinematic = true;
       part.setParent(&other, false);
     },
     false, true},
    {"its parent moved under a body",
     [](Obj& holder, Obj& other, Obj&) {
       other.add<engine::RigidBody>().isKinematic = true;
       holder.setParent(&other);
     },
     false, true},
    {"a body added above it",
     [](Obj& holder, Obj&, Obj&) { holder.add<engine::RigidBody>().isKinematic = true; }, false, true},
    {"a body added above it while hidden",
     [](Obj& holder, Obj&, Obj&) {
       // The body arrives while the collider is inactive, so the answer has to be worked out
       // afresh by the time the holder is shown again.
       holder.setActive(false);
       holder.add<engine::RigidBody>().isKinematic = true;
       holder.setActive(true);
     },
     false, true},
    {"its body destroyed after it left",
     [](Obj& holder, Obj& other, Obj& part) {
       // The part leaves first, so destroying the holder does not take it along. It must neither
       // keep the old body nor, in the next case, lose the new one.
       part.setParent(&other);
       holder.world().destroyImmediate(holder);
     },
     true, false},
    {"its body destroyed after it went under another",
     [](Obj& holder, Obj& other, Obj& part) {
       other.add<engine::RigidBody>().isKinematic = true;
       part.setParent(&other);
       holder.world().destroyImmediate(holder);
     },
     true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, BodyChanges, testing::ValuesIn(kBodyChanges),
                         [](const testing::TestParamInfo<BodyChange>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsTest, BodiesFallUnlessKinematicOrWalkedByAnAgent) {
  // None of these objects has a collider, so those that share a place do not affect each other.
  auto& falling = place("falling", {0, 10, 0}).add<engine::RigidBody>();
  auto& held = place("held", {0, 10, 0}).add<engine::RigidBody>();
  held.isKinematic = true;
  auto& drifting = place("drifting", {0, 0, 0}).add<engine::RigidBody>();
  drifting.useGravity = false;
  drifting.velocity = {1, 0, 0};
  auto& walker = place("walker", {0.5f, 0, 0.5f});
  // Leaves gravity on and the body not kinematic, so the agent added below is what keeps the
  // walker from falling.
  walker.add<engine::RigidBody>();
  auto& grid = place("grid", {0, 0, 0}).add<engine::NavGrid>();
  grid.reset(4, 4);
  walker.add<engine::NavAgent>();
  world.runFor(1.0);
  EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
  // The exact fall is 0.5 x 9.81 x 1 = 4.905. Adding up motion frame by frame strays from this by
  // about half of 9.81 times the frame length, hence the loose 0.1.
  EXPECT_NEAR(falling.transform().position().y, 10.f - 0.5f * 9.81f, 0.1f);
  EXPECT_FLOAT_EQ(held.transform().position().y, 10.f);
  EXPECT_NEAR(drifting.transform().position().x, 1.f, 1e-4f);
  EXPECT_FLOAT_EQ(walker.transform().position().y, 0.f);
  // With time scaled to 0 a step passes no game time, so gravity must add nothing to the speed.
  world.time().setScale(0);
  world.step();
  EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
}

}  // namespace
