#include "platform/engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/engine/navigation/nav_agent.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/engine/physics/shape_queries.h"
#include "platform/engine/core/world.h"

namespace engine {

namespace {

// Finite where the direction is 0, so that the bounds test needs no special case (0 x 1e30 is 0).
glm::vec3 inverseOf(glm::vec3 d) {
  constexpr float big = 1e30f;
  return {d.x != 0.f ? 1.f / d.x : big, d.y != 0.f ? 1.f / d.y : big, d.z != 0.f ? 1.f / d.z : big};
}

// The ray with a unit direction; false when the direction has no length or the distance is negative.
bool normalised(const Ray& in, float maxDistance, Ray& out) {
  float len = glm::length(in.direction);
  if (!(len > 0.f) || !(maxDistance >= 0.f) || !std::isfinite(len)) return false;
  out.origin = in.origin;
  out.direction = in.direction / len;
  return true;
}

SceneObject& rootOf(const Collider& c) {
  return c.object().root();
}

// The objects whose components hear a contact of collider `c`: its own, and its body's when the body
// sits on a parent.
void deliverSide(Collider& self, Collider& other) {
  Ref<Collider> selfRef(&self), otherRef(&other);
  std::vector<Ref<SceneObject>> objects{Ref<SceneObject>(&self.object())};
  if (RigidBody* body = self.attachedRigidBody(); body && &body->object() != &self.object()) {
    objects.emplace_back(&body->object());
  }
  for (auto& objectRef : objects) {
    SceneObject* o = objectRef.get();
    if (!o) continue;
    std::vector<Ref<Component>> components;
    for (const auto& c : o->components()) components.emplace_back(c.get());
    for (auto& ref : components) {
      Collider* otherNow = otherRef.get();
      if (!otherNow || !selfRef) return;
      if (Component* c = ref.get()) deliverTriggerEnter(*c, *otherNow);
    }
  }
}

}  // namespace

size_t Physics::PairHash::operator()(const std::pair<const Collider*, const Collider*>& p) const {
  auto a = reinterpret_cast<uintptr_t>(p.first), b = reinterpret_cast<uintptr_t>(p.second);
  return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C15ull + (a << 6) + (a >> 2)));
}

Physics::Physics(World& world) : world_(world) {}

Physics::~Physics() {
  for (Collider* c : colliders_) {
    if (c) c->registered_ = false;
  }
}

void Physics::add(Collider& c) {
  if (c.registered_) return;
  compact();
  c.registered_ = true;
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
}

void Physics::remove(Collider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  // Left as a gap, so that a scene unload removing thousands costs no more than their count.
  colliders_[c.slot_] = nullptr;
  ++dead_;
  std::erase_if(contacts_, [&](const Contact& k) { return k.a.get() == &c || k.b.get() == &c; });
  std::erase_if(contactSet_, [&](const auto& p) { return p.first == &c || p.second == &c; });
}

void Physics::compact() {
  if (dead_ < 64 || dead_ * 2 < colliders_.size()) return;
  // Keeps the joining order, which decides between hits at the same distance.
  std::erase(colliders_, nullptr);
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
  dead_ = 0;
}

template <typename Visit>
void Physics::forEachCandidate(const Ray& ray, float maxDistance, Visit&& visit) const {
  const glm::vec3 inv = inverseOf(ray.direction);
  for (Collider* c : colliders_) {
    if (!c || (c->isTrigger && !queriesHitTriggers) || !c->isQueryable()) continue;
    c->refresh();
    if (!shapes::rayMeetsBounds(c->shape_, ray.origin, inv, maxDistance)) continue;
    visit(*c);
  }
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance) const {
  Ray r;
  if (!normalised(ray, maxDistance, r)) return std::nullopt;
  std::optional<RaycastHit> best;
  float limit = maxDistance;
  forEachCandidate(r, maxDistance, [&](Collider& c) {
    RaycastHit hit;
    if (c.intersect(r, limit, hit) && (!best || hit.distance < best->distance)) {
      best = hit;
      limit = hit.distance;
    }
  });
  return best;
}

std::optional<RaycastHit> Physics::linecast(glm::vec3 from, glm::vec3 to) const {
  glm::vec3 d = to - from;
  float len = glm::length(d);
  if (!(len > 0.f)) return std::nullopt;
  return raycast(Ray{from, d / len}, len);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) const {
  std::vector<RaycastHit> hits;
  Ray r;
  if (!normalised(ray, maxDistance, r)) return hits;
  forEachCandidate(r, maxDistance, [&](Collider& c) {
    RaycastHit hit;
    if (c.intersect(r, maxDistance, hit)) hits.push_back(hit);
  });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius) const {
  std::vector<Collider*> out;
  const WorldShape probe = shapes::makeSphere(center, std::max(0.f, radius));
  for (Collider* c : colliders_) {
    if (!c || (c->isTrigger && !queriesHitTriggers) || !c->isQueryable()) continue;
    const WorldShape& s = c->worldShape();
    if (shapes::boundsOverlap(probe, s) && shapes::overlap(probe, s)) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- each frame

void Physics::onFrameStart(World& world) {
  compact();
  moveBodies(world);
  updateContacts();
}

void Physics::moveBodies(World& world) {
  const float dt = world.time().deltaTime();
  if (dt <= 0.f) return;
  for (Component* c : world.instancesOf(typeInfo<RigidBody>())) {
    auto* body = static_cast<RigidBody*>(c);
    if (body->isKinematic || !body->isActiveAndEnabled() || body->object().isPendingDestroy()) continue;
    if (auto* agent = body->object().get<NavAgent>(); agent && agent->isActiveAndEnabled()) continue;
    if (body->useGravity) body->velocity += gravity * dt;
    Transform& t = body->transform();
    t.setPosition(t.position() + body->velocity * dt);
  }
}

void Physics::updateContacts() {
  // Where everything stands now, and what moved since the last frame.
  std::vector<Collider*> live;
  std::vector<Collider*> triggers;
  std::vector<uint8_t> moved;
  for (Collider* c : colliders_) {
    if (!c || !c->isQueryable()) continue;
    c->refresh();
    moved.push_back(c->versionAtFrameStart_ != 0 && c->versionAtFrameStart_ != c->shapeVersion_);
    c->versionAtFrameStart_ = c->shapeVersion_;
    live.push_back(c);
    if (c->isTrigger) triggers.push_back(c);
  }

  // Contacts that ended.
  std::erase_if(contacts_, [&](const Contact& k) {
    Collider* a = k.a.get();
    Collider* b = k.b.get();
    bool keep = a && b && a->isQueryable() && b->isQueryable() && a->overlaps(*b);
    if (!keep) contactSet_.erase({a ? a : nullptr, b ? b : nullptr});
    return !keep;
  });
  // Stale entries (a collider destroyed since) have no live contact behind them.
  if (contactSet_.size() != contacts_.size()) {
    contactSet_.clear();
    for (const Contact& k : contacts_) contactSet_.insert({k.a.get(), k.b.get()});
  }
  if (triggers.empty()) return;

  std::vector<size_t> liveIndex(colliders_.size(), SIZE_MAX);
  for (size_t i = 0; i < live.size(); ++i) liveIndex[live[i]->slot_] = i;

  std::vector<Contact> started;
  for (Collider* t : triggers) {
    const size_t ti = liveIndex[t->slot_];
    RigidBody* tBody = t->attachedRigidBody();
    SceneObject& tRoot = rootOf(*t);
    for (size_t ci = 0; ci < live.size(); ++ci) {
      Collider* c = live[ci];
      if (c == t || (c->isTrigger && ci < ti)) continue;  // a pair of triggers is tested once
      if (!shapes::boundsOverlap(t->shape_, c->shape_)) continue;
      if (&rootOf(*c) == &tRoot) continue;
      RigidBody* cBody = c->attachedRigidBody();
      if (tBody && tBody == cBody) continue;
      if (!tBody && !cBody && !moved[ti] && !moved[ci]) continue;
      const bool tFirst = std::less<const Collider*>()(t, c);
      Collider* first = tFirst ? t : c;
      Collider* second = tFirst ? c : t;
      if (contactSet_.count({first, second})) continue;
      if (!shapes::overlap(t->shape_, c->shape_)) continue;
      contactSet_.insert({first, second});
      contacts_.push_back({Ref<Collider>(first), Ref<Collider>(second)});
      started.push_back({Ref<Collider>(t), Ref<Collider>(c)});
    }
  }
  for (Contact& k : started) {
    Collider* a = k.a.get();
    Collider* b = k.b.get();
    if (!a || !b) continue;
    deliverSide(*a, *b);
    a = k.a.get();
    b = k.b.get();
    if (a && b) deliverSide(*b, *a);
  }
}

}  // namespace engine
