// The physics answers from its broad phase; these worlds check it against a scan of every collider, its
// shape computed afresh where it stands: the same ray hits, overlaps and trigger contacts, in the same
// order, while colliders move, turn, grow, join, leave, switch off and change parents between queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/engine/physics/shape_queries.h"

namespace {

using engine::Collider;
using engine::Ray;
using engine::RaycastHit;
using engine::SceneObject;
using engine::WorldShape;

class Heard : public engine::Component {
 public:
  static constexpr std::string_view kType = "Heard";
  explicit Heard(std::vector<std::string>& journal) : journal_(journal) {}

 protected:
  void onTriggerEnter(Collider& other) override {
    journal_.push_back(object().name() + " <- " + other.object().name());
  }

 private:
  std::vector<std::string>& journal_;
};

// Draws from the raw generator only, so that a seed gives the same world with any standard library.
class Draw {
 public:
  explicit Draw(uint32_t seed) : gen_(seed) {}
  float real(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen_() / 4294967296.0); }
  int below(int n) { return static_cast<int>(gen_() % static_cast<uint32_t>(n)); }
  bool chance(float p) { return real(0.f, 1.f) < p; }
  glm::vec3 point(float reach) { return {real(-reach, reach), real(-reach, reach), real(-reach, reach)}; }
  glm::quat turn() {
    glm::vec3 axis = point(1.f);
    if (glm::length(axis) < 1e-3f) axis = {0, 1, 0};
    return glm::angleAxis(real(-3.2f, 3.2f), glm::normalize(axis));
  }
  glm::vec3 direction() {
    // Now and then along an axis, where the slab test divides by zero.
    if (chance(0.2f)) {
      glm::vec3 d(0.f);
      d[below(3)] = chance(0.5f) ? 1.f : -1.f;
      return d;
    }
    glm::vec3 d = point(1.f);
    return glm::length(d) < 1e-3f ? glm::vec3(1, 0, 0) : d;
  }

 private:
  std::mt19937 gen_;
};

// What the scan remembers of each collider, the way the contacts phase sees motion: a collider moved when
// anything above it changed since the last frame start at which it was queryable.
struct Entry {
  engine::Ref<Collider> collider;
  bool seen = false;
  bool changed = false;
  bool movedNow = false;
};

struct Pair {
  engine::Ref<Collider> a, b;
};

class BroadPhaseTest : public testing::TestWithParam<uint32_t> {
 protected:
  BroadPhaseTest() : draw(GetParam()) {}

  static WorldShape freshShape(const Collider& c) {
    return c.computeShape(c.object().transform().localToWorld());
  }
  // The shapes' own tests after their bounds, as the physics makes them: a box sheared by a scaled child
  // under a turned parent is only roughly its bounds, and the bounds decide.
  static bool touching(const WorldShape& a, const WorldShape& b) {
    return engine::shapes::boundsOverlap(a, b) && engine::shapes::overlap(a, b);
  }
  static bool entered(const WorldShape& s, const Ray& ray, float maxDistance, RaycastHit& hit) {
    constexpr float big = 1e30f;
    const glm::vec3 d = ray.direction;
    const glm::vec3 inverse{d.x != 0.f ? 1.f / d.x : big, d.y != 0.f ? 1.f / d.y : big,
                            d.z != 0.f ? 1.f / d.z : big};
    if (!engine::shapes::rayMeetsBounds(s, ray.origin, inverse, maxDistance)) return false;
    if (!engine::shapes::raycast(s, ray.origin, ray.direction, maxDistance, hit.distance, hit.normal))
      return false;
    hit.point = ray.pointAt(hit.distance);
    return true;
  }

  std::vector<Collider*> live() {
    std::vector<Collider*> out;
    for (Entry& e : entries) {
      if (Collider* c = e.collider.get(); c && c->isQueryable()) out.push_back(c);
    }
    return out;
  }
  std::vector<Collider*> queryable() {
    std::vector<Collider*> out;
    for (Collider* c : live()) {
      if (!c->isTrigger || physics.queriesHitTriggers) out.push_back(c);
    }
    return out;
  }
  std::vector<SceneObject*> objects() {
    std::vector<SceneObject*> out;
    for (auto& ref : made) {
      if (SceneObject* o = ref.get(); o && !o->isPendingDestroy()) out.push_back(o);
    }
    return out;
  }

  // ---------------------------------------------------------------- the world

  void addCollider(SceneObject* parent) {
    SceneObject& o = world.createObject("o" + std::to_string(made.size()), parent);
    made.emplace_back(&o);
    o.transform().setLocalPosition(draw.point(parent ? 3.f : 20.f));
    if (draw.chance(0.5f)) o.transform().setLocalRotation(draw.turn());
    if (draw.chance(0.3f)) {
      o.transform().setLocalScale(
          draw.chance(0.5f) ? glm::vec3(draw.real(0.3f, 3.f))
                            : glm::vec3(draw.real(0.3f, 3.f), draw.real(0.3f, 3.f), draw.real(0.3f, 3.f)));
    }
    o.add<Heard>(journal);
    if (!parent && draw.chance(0.25f)) o.add<engine::RigidBody>().isKinematic = true;
    Collider* c = nullptr;
    switch (draw.below(3)) {
      case 0: {
        auto& box = o.add<engine::BoxCollider>();
        box.size = {draw.real(0.1f, 6.f), draw.real(0.1f, 6.f), draw.real(0.1f, 6.f)};
        c = &box;
        break;
      }
      case 1: {
        auto& sphere = o.add<engine::SphereCollider>();
        sphere.radius = draw.real(0.1f, 3.f);
        c = &sphere;
        break;
      }
      default: {
        auto& capsule = o.add<engine::CapsuleCollider>();
        capsule.radius = draw.real(0.1f, 1.5f);
        capsule.height = draw.real(0.f, 6.f);
        c = &capsule;
        break;
      }
    }
    if (draw.chance(0.2f)) c->center = draw.point(1.f);
    c->isTrigger = draw.chance(0.3f);
    entries.push_back({c});
  }

  // Everything at or under `o` stands somewhere else now.
  void changedUnder(const SceneObject& o) {
    for (Entry& e : entries) {
      Collider* c = e.collider.get();
      if (!c) continue;
      for (const SceneObject* at = &c->object(); at; at = at->parent()) {
        if (at == &o) e.changed = true;
      }
    }
  }

  SceneObject* anyOf(const std::vector<SceneObject*>& all) {
    return all.empty() ? nullptr : all[static_cast<size_t>(draw.below(static_cast<int>(all.size())))];
  }
  // A parent for a new collider: an active one, so that the collider joins the physics when it is made
  // and the order they joined in is the order they were made in.
  SceneObject* activeParent() {
    std::vector<SceneObject*> all = objects();
    std::erase_if(all, [](SceneObject* o) { return !o->activeInHierarchy(); });
    return draw.chance(0.5f) ? nullptr : anyOf(all);
  }

  void changeSomething() {
    std::vector<SceneObject*> all = objects();
    if (all.empty() || draw.chance(0.1f)) {
      addCollider(activeParent());
      return;
    }
    SceneObject& o = *anyOf(all);
    engine::Transform& t = o.transform();
    switch (draw.below(9)) {
      case 0:  // a step
        t.setLocalPosition(t.localPosition() + draw.point(0.2f));
        break;
      case 1:  // a jump
        t.setLocalPosition(draw.point(20.f));
        break;
      case 2:
        t.setLocalRotation(draw.turn());
        break;
      case 3:
        t.setLocalScale(glm::vec3(draw.real(0.3f, 3.f)));
        break;
      case 4:
        o.setActive(!o.activeSelf());
        return;
      case 5:
        if (auto* c = o.get<Collider>()) c->setEnabled(!c->enabled());
        return;
      case 6:
        world.destroy(o);
        return;
      case 7: {
        SceneObject* parent = anyOf(all);
        if (parent == o.parent()) parent = nullptr;
        if (parent == o.parent() || !world.reparent(o, parent, draw.chance(0.5f))) return;
        break;
      }
      default:
        physics.queriesHitTriggers = !physics.queriesHitTriggers;
        return;
    }
    changedUnder(o);
  }

  // ---------------------------------------------------------------- queries against the scan

  std::string describe(const std::optional<RaycastHit>& hit) {
    if (!hit) return "-";
    return hit->collider->object().name() + " at " + std::to_string(hit->distance);
  }

  // Every hit of the ray, in the order the colliders joined; the direction made unit as the physics does.
  std::vector<RaycastHit> scanRay(Ray ray, float maxDistance) {
    ray.direction /= glm::length(ray.direction);
    std::vector<RaycastHit> hits;
    for (Collider* c : queryable()) {
      RaycastHit hit{c};
      if (entered(freshShape(*c), ray, maxDistance, hit)) hits.push_back(hit);
    }
    return hits;
  }
  std::optional<RaycastHit> nearest(const std::vector<RaycastHit>& hits) {
    std::optional<RaycastHit> best;
    for (const RaycastHit& h : hits) {
      if (!best || h.distance < best->distance) best = h;
    }
    return best;
  }

  void checkQueries(int round) {
    for (int i = 0; i < 8; ++i) {
      const Ray ray{draw.point(25.f), glm::normalize(draw.direction())};
      const float maxDistance = draw.chance(0.1f) ? 0.f : draw.real(0.f, 60.f);
      SCOPED_TRACE("round " + std::to_string(round) + ", ray " + std::to_string(i));

      std::vector<RaycastHit> scanned = scanRay(ray, maxDistance);
      const auto hit = physics.raycast(ray, maxDistance);
      const auto expected = nearest(scanned);
      ASSERT_EQ(describe(hit), describe(expected));
      if (hit) {
        EXPECT_EQ(hit->normal, expected->normal);
        EXPECT_EQ(hit->point, expected->point);
      }

      std::vector<std::string> all, allExpected;
      for (const RaycastHit& h : physics.raycastAll(ray, maxDistance)) all.push_back(describe(h));
      std::stable_sort(scanned.begin(), scanned.end(),
                       [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
      for (const RaycastHit& h : scanned) allExpected.push_back(describe(h));
      ASSERT_EQ(all, allExpected);

      const glm::vec3 to = ray.pointAt(maxDistance);
      const auto line = physics.linecast(ray.origin, to);
      const float length = glm::length(to - ray.origin);
      ASSERT_EQ(describe(line),
                length > 0.f ? describe(nearest(scanRay(Ray{ray.origin, (to - ray.origin) / length}, length)))
                             : "-");

      const glm::vec3 centre = draw.point(22.f);
      const float radius = draw.chance(0.1f) ? 0.f : draw.real(0.f, 8.f);
      const WorldShape probe = engine::shapes::makeSphere(centre, radius);
      std::vector<Collider*> near;
      for (Collider* c : queryable()) {
        if (touching(probe, freshShape(*c))) near.push_back(c);
      }
      ASSERT_EQ(physics.overlapSphere(centre, radius), near);
    }
  }

  // ---------------------------------------------------------------- contacts against the scan

  static bool same(const Pair& p, const Collider* a, const Collider* b) {
    return (p.a.get() == a && p.b.get() == b) || (p.a.get() == b && p.b.get() == a);
  }

  void hear(Collider& self, Collider& other, std::vector<std::string>& out) {
    std::vector<SceneObject*> listeners{&self.object()};
    if (auto* body = self.attachedRigidBody(); body && &body->object() != &self.object())
      listeners.push_back(&body->object());
    for (SceneObject* o : listeners) {
      if (o->get<Heard>()) out.push_back(o->name() + " <- " + other.object().name());
    }
  }

  // The trigger contacts the coming frame start must report, worked out over every pair.
  std::vector<std::string> expectedContacts() {
    const std::vector<Collider*> now = live();
    for (Entry& e : entries) {
      Collider* c = e.collider.get();
      if (!c || !c->isQueryable()) continue;
      e.movedNow = e.seen && e.changed;
      e.seen = true;
      e.changed = false;
    }
    auto movedNow = [&](const Collider* c) {
      for (const Entry& e : entries) {
        if (e.collider.get() == c) return e.movedNow;
      }
      return false;
    };
    std::erase_if(contacts, [&](const Pair& p) {
      Collider* a = p.a.get();
      Collider* b = p.b.get();
      return !(a && b && a->isQueryable() && b->isQueryable() && touching(freshShape(*a), freshShape(*b)));
    });
    std::vector<std::string> out;
    for (size_t ti = 0; ti < now.size(); ++ti) {
      Collider& t = *now[ti];
      if (!t.isTrigger) continue;
      for (size_t ci = 0; ci < now.size(); ++ci) {
        Collider& c = *now[ci];
        if (ci == ti || (c.isTrigger && ci < ti)) continue;
        if (&c.object().root() == &t.object().root()) continue;
        engine::RigidBody* tBody = t.attachedRigidBody();
        engine::RigidBody* cBody = c.attachedRigidBody();
        if (tBody && tBody == cBody) continue;
        if (!tBody && !cBody && !movedNow(&t) && !movedNow(&c)) continue;
        if (std::any_of(contacts.begin(), contacts.end(), [&](const Pair& p) { return same(p, &t, &c); }))
          continue;
        if (!touching(freshShape(t), freshShape(c))) continue;
        // Kept in address order, as the physics keeps a pair: its end is tested with the two that way round
        // (the tests of a sheared box depend on the order).
        if (std::less<const Collider*>()(&t, &c)) {
          contacts.push_back({&t, &c});
        } else {
          contacts.push_back({&c, &t});
        }
        hear(t, c, out);
        hear(c, t, out);
      }
    }
    return out;
  }

  engine::World world;
  engine::Physics& physics = world.service<engine::Physics>();
  Draw draw;
  std::vector<engine::Ref<SceneObject>> made;
  std::vector<Entry> entries;  // in the order the colliders joined
  std::vector<Pair> contacts;
  std::vector<std::string> journal;
};

TEST_P(BroadPhaseTest, AnswersAsAScanOfEveryColliderWould) {
  for (int i = 0; i < 60; ++i) addCollider(nullptr);
  for (int i = 0; i < 30; ++i) addCollider(anyOf(objects()));
  for (int round = 0; round < 40; ++round) {
    const int changes = draw.below(12);
    for (int i = 0; i < changes; ++i) {
      changeSomething();
      // Now and then a query between two changes, so that shapes are brought up to date half way.
      if (draw.chance(0.2f)) physics.raycast(Ray{draw.point(20.f), glm::normalize(draw.direction())}, 50.f);
    }
    checkQueries(round);
    if (HasFatalFailure()) return;
    const std::vector<std::string> expected = expectedContacts();
    journal.clear();
    world.step();
    ASSERT_EQ(journal, expected) << "round " << round;
    // The frame's end destroyed what was marked for it, and their contacts with them.
    std::erase_if(contacts, [](const Pair& p) { return !p.a.get() || !p.b.get(); });
    EXPECT_EQ(physics.contactCount(), contacts.size()) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BroadPhaseTest, testing::Range(1u, 17u));

}  // namespace
