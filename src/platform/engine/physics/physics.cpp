#include "platform/engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/engine/core/prefetch.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_agent.h"
#include "platform/engine/physics/ray_slab.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/engine/physics/shape_queries.h"

namespace engine {

namespace {

// The ray with a unit direction; false when the direction has no length or the distance is negative.
bool normalised(const Ray& in, float maxDistance, Ray& out) {
  float len = glm::length(in.direction);
  if (!(len > 0.f) || !(maxDistance >= 0.f) || !std::isfinite(len)) return false;
  out.origin = in.origin;
  out.direction = in.direction / len;
  return true;
}

// A number in [0, 1) that differs from one slot to the next (the golden ratio's steps).
float spread(size_t slot) {
  const uint32_t bits = static_cast<uint32_t>(slot) * 0x9E3779B9u;
  return static_cast<float>(bits >> 8) / 16777216.f;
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

// Every point of the shape lies within its reach, scaled by no more than the size of the object's axes,
// from the object's origin. Where only its root moved it since it was built, every point lies as far
// from the root's origin, in the root's units, as the bounds' farthest corner then (undone of the root's
// smallest scale), times the root's largest scale now. The allowance covers the rounding of the shape and
// of this test.
bool Physics::mayReach(const Collider& c, const Ray& ray, float maxDistance) {
  float reach = 0.f;
  glm::vec3 centre(0.f);
  const glm::vec3 before = glm::abs(c.builtRootScale_);
  const float smallestBefore = std::min(before.x, std::min(before.y, before.z));
  if (c.movedWithRootOnly_ && smallestBefore > 0.f && !c.valuesChanged()) {
    const glm::vec3 o = c.builtRootOrigin_;
    const glm::vec3 far = glm::max(glm::abs(c.shape_.boundsMin - o), glm::abs(c.shape_.boundsMax - o));
    const Transform& root = c.builtRoot_->transform();
    const glm::vec3 now = glm::abs(root.localScale());
    reach = glm::length(far) / smallestBefore * std::max(now.x, std::max(now.y, now.z));
    centre = root.localPosition();
  } else {
    const glm::mat4 m = c.object().transform().localToWorld();
    float axes = 0.f;
    for (int i = 0; i < 3; ++i) axes += glm::dot(glm::vec3(m[i]), glm::vec3(m[i]));
    reach = std::sqrt(axes) * c.reach();
    centre = glm::vec3(m[3]);
  }
  const glm::vec3 to = centre - ray.origin;
  const float along = std::clamp(glm::dot(to, ray.direction), 0.f, maxDistance);
  const glm::vec3 off = to - ray.direction * along;
  const float allowed = reach + 0.01f + 1e-3f * (reach + glm::length(to));
  // Written so that a value that is not a number keeps the collider.
  return !(glm::dot(off, off) > allowed * allowed);
}

size_t Physics::PairHash::operator()(const std::pair<const Collider*, const Collider*>& p) const {
  auto a = reinterpret_cast<uintptr_t>(p.first), b = reinterpret_cast<uintptr_t>(p.second);
  return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C15ull + (a << 6) + (a >> 2)));
}

Physics::Physics(World& world) : world_(world) {}

Physics::~Physics() {
  for (Collider* c : colliders_) {
    if (c) c->physics_ = nullptr;
  }
}

void Physics::add(Collider& c) {
  if (c.physics_) return;
  compact();
  c.physics_ = this;
  c.bodyKnown_ = false;
  bodyOf(c);  // while the zombie just made is at hand
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  // Built before the next query, and watched until the next frame, so that values set just after the
  // collider was added count.
  markDirty(c);
  young_.add(c);
}

void Physics::remove(Collider& c) {
  if (!c.physics_) return;
  c.physics_ = nullptr;
  // Left as a gap, so that a scene unload removing thousands costs no more than their count.
  colliders_[c.slot_] = nullptr;
  ++dead_;
  if (c.leaf_ != BoundsTree::kNone) tree_.remove(c.leaf_);
  c.leaf_ = BoundsTree::kNone;
  if (c.place_ != BoundsTree::kNone) stillTree_.remove(c.place_);
  c.place_ = BoundsTree::kNone;
  settling_.remove(c);
  dirty_.remove(c);
  young_.remove(c);
  triggers_.remove(c);
  unseen_.remove(c);
  movedNow_.remove(c);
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

// ---------------------------------------------------------------- the broad phase

void Physics::markDirty(Collider& c) const {
  dirty_.add(c);
}

void Physics::placeChanged(Collider& c) {
  c.bodyKnown_ = false;
  if (world_.movedBy() != c.builtRoot_) c.movedWithRootOnly_ = false;
  markDirty(c);
}

// A body attached to an inactive object comes to life only when the object is shown, so the answer is
// kept only for a collider whose parents are all active.
RigidBody* Physics::bodyOf(Collider& c) const {
  if (c.bodyKnown_) return c.body_;
  c.body_ = c.attachedRigidBody();
  c.bodyKnown_ = c.object().activeInHierarchy();
  return c.body_;
}

// Only colliders watch their place, so a part of the scene without place watchers holds none of them.
void Physics::bodyAdded(SceneObject& object) {
  if (object.placeWatchersBelow() == 0) return;
  for (const auto& component : object.components()) {
    if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->physics_ == this) c->bodyKnown_ = false;
  }
  for (const auto& child : object.children()) bodyAdded(*child);
}

// A wave of zombies just spawned is all marked already: the test of their values waits for the rebuild.
// Young colliders only leave the marked list by being rebuilt, so until one is, none needs reading.
void Physics::markChangedYoung() const {
  if (!youngBuilt_) return;
  const std::vector<Collider*>& young = young_.items();
  for (size_t i = 0; i < young.size(); ++i) {
    prefetchAhead<sizeof(Collider)>(young, i);
    Collider* c = young[i];
    if (!dirty_.has(*c) && c->valuesChanged()) markDirty(*c);
  }
}

void Physics::sync() const {
  world_.flushMoves();
  markChangedYoung();
  rebuildMarked();
}

void Physics::syncAlong(const Ray& ray, float maxDistance) const {
  world_.flushMoves();
  markChangedYoung();
  beyondRay_.clear();
  for (Collider* c : dirty_.items()) {
    // Its reach is worked out from its values as they are now, so one whose values changed waits too.
    if (c->built_ && !mayReach(*c, ray, maxDistance)) beyondRay_.push_back(c);
  }
  for (Collider* c : beyondRay_) dirty_.remove(*c);
  rebuildMarked();
  for (Collider* c : beyondRay_) dirty_.add(*c);
}

void Physics::rebuildMarked() const {
  // Colliders that join in numbers (a wave of zombies spawned at once) go into the moving tree together.
  constexpr size_t kJoinTogether = 16;
  gathering_ = dirty_.items().size() >= kJoinTogether;
  while (!dirty_.empty()) {
    const std::vector<Collider*>& marked = dirty_.items();
    if (marked.size() > kPrefetchAhead)
      prefetchLines<sizeof(Collider)>(marked[marked.size() - 1 - kPrefetchAhead]);
    Collider& c = *marked.back();
    dirty_.remove(c);
    if (young_.has(c)) youngBuilt_ = true;
    rebuild(c);
  }
  gathering_ = false;
  tree_.insertWaiting();
}

void Physics::refresh(Collider& c) const {
  sync();
  if (c.valuesChanged()) rebuild(c);
}

void Physics::rebuild(Collider& c) const {
  // A collider rebuilt after its first shape moves (or changes), and one on a body will: from then on its
  // box in the tree is kept a little wide, so that a zombie's first steps leave the tree as it is, and
  // reaches further ahead where it is going.
  constexpr float kMargin = 0.25f;
  constexpr float kMaxAhead = 1.f;
  if (!c.moving_) c.moving_ = c.built_ || bodyOf(c) != nullptr;
  c.built_ = true;
  c.rebuild();
  if (c.isTrigger) {
    triggers_.add(c);
  } else {
    triggers_.remove(c);
  }
  if (snapshotting_ && takeSnapshot(c)) {
    unseen_.remove(c);
  } else {
    unseen_.add(c);
  }
  // A still collider that moved or changed goes over to the tree of moving ones.
  if (c.place_ != BoundsTree::kNone) stillTree_.remove(c.place_);
  c.place_ = BoundsTree::kNone;
  const glm::vec3 lo = c.shape_.boundsMin, hi = c.shape_.boundsMax;
  // Zombies that came together walk in step; a slack that differs a little from one to the next keeps
  // their boxes from all running out on the same frame.
  const glm::vec3 margin(c.moving_ ? kMargin * (1.f + spread(c.slot_)) : 0.f);
  if (c.leaf_ == BoundsTree::kNone) {
    if (gathering_) {
      c.leaf_ = tree_.insertLater(lo - margin, hi + margin, &c);
    } else {
      c.leaf_ = tree_.insert(lo - margin, hi + margin, &c);
    }
  } else if (!tree_.contains(c.leaf_, lo, hi)) {
    // Twice as far ahead as the box went since it was made, so one walking on keeps its box for longer.
    const glm::vec3 went = 0.5f * (lo + hi - tree_.lo(c.leaf_) - tree_.hi(c.leaf_));
    const glm::vec3 ahead = glm::clamp(2.f * went, -kMaxAhead, kMaxAhead);
    tree_.update(c.leaf_, lo - margin + glm::min(ahead, 0.f), hi + margin + glm::max(ahead, 0.f));
  }
  if (c.moving_) {
    settling_.remove(c);
  } else {
    settling_.add(c);
  }
}

void Physics::settle() {
  // Building costs about the count's log for each box, so it waits until the newcomers are a good share
  // of those already in, or until more than half of its places are gaps.
  constexpr size_t kBatch = 16;
  const size_t still = stillTree_.size(), gaps = stillTree_.removed(), waiting = settling_.items().size();
  if (!(waiting >= kBatch && waiting * 4 >= still) && !(gaps >= kBatch && gaps >= still)) return;
  stillEntries_.clear();
  stillTree_.collect(stillEntries_);
  for (Collider* c : settling_.items()) {
    tree_.remove(c->leaf_);
    c->leaf_ = BoundsTree::kNone;
    stillEntries_.push_back({c->shape_.boundsMin, c->shape_.boundsMax, c});
  }
  settling_.clear();
  stillTree_.build(stillEntries_, stillPlaces_);
  for (size_t i = 0; i < stillEntries_.size(); ++i) {
    static_cast<Collider*>(stillEntries_[i].item)->place_ = stillPlaces_[i];
  }
}

const std::vector<Collider*>& Physics::inJoiningOrder() const {
  candidates_.clear();
  for (void* item : found_) {
    // Left marked by syncAlong: out of the ray's reach, found by the box it had before it moved.
    if (auto* c = static_cast<Collider*>(item); !dirty_.has(*c)) candidates_.push_back(c);
  }
  // A value changed since the shape was built: the box found is the old one, the test is on the new.
  for (Collider* c : candidates_) {
    if (c->valuesChanged()) rebuild(*c);
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  return candidates_;
}

const std::vector<Collider*>& Physics::alongRay(const Ray& ray, glm::vec3 inverse, float maxDistance) const {
  syncAlong(ray, maxDistance);
  found_.clear();
  tree_.alongRay(ray.origin, inverse, maxDistance, found_);
  stillTree_.alongRay(ray.origin, inverse, maxDistance, found_);
  return inJoiningOrder();
}

const std::vector<Collider*>& Physics::overlapping(glm::vec3 lo, glm::vec3 hi) const {
  sync();
  found_.clear();
  tree_.overlapping(lo, hi, found_);
  stillTree_.overlapping(lo, hi, found_);
  return inJoiningOrder();
}

bool Physics::rayCandidate(const Collider& c, const Ray& ray, glm::vec3 inverse, float maxDistance) const {
  if ((c.isTrigger && !queriesHitTriggers) || !c.isQueryable()) return false;
  return shapes::rayMeetsBounds(c.shape_, ray.origin, inverse, maxDistance);
}

template <typename Visit>
void Physics::forEachCandidate(const Ray& ray, float maxDistance, Visit&& visit) const {
  const glm::vec3 inv = inverseOf(ray.direction);
  for (Collider* c : alongRay(ray, inv, maxDistance)) {
    if (rayCandidate(*c, ray, inv, maxDistance)) visit(*c);
  }
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance) const {
  Ray r;
  if (!normalised(ray, maxDistance, r)) return std::nullopt;
  const glm::vec3 inv = inverseOf(r.direction);
  // The nearest hit; of hits at the same distance, the collider that joined first.
  std::optional<RaycastHit> best;
  auto consider = [&](Collider& c) {
    RaycastHit hit;
    if (!rayCandidate(c, r, inv, maxDistance) || !c.hitTest(r, maxDistance, hit)) return;
    if (!best || hit.distance < best->distance ||
        (hit.distance == best->distance && c.slot_ < best->collider->slot_)) {
      best = hit;
    }
  };
  syncAlong(r, maxDistance);
  found_.clear();
  tree_.alongRay(r.origin, inv, maxDistance, found_);
  for (Collider* c : inJoiningOrder()) consider(*c);
  // Then the still colliders, nearest first, no farther than the best hit so far. One whose values changed
  // since its shape was built is tried after the walk, once rebuilding it (out of that tree) is safe.
  deferred_.clear();
  stillTree_.nearestAlongRay(r.origin, inv, best ? best->distance : maxDistance, [&](void* item) {
    auto& c = *static_cast<Collider*>(item);
    if (dirty_.has(c)) return best ? best->distance : maxDistance;  // left by syncAlong: out of reach
    if (c.valuesChanged()) {
      deferred_.push_back(&c);
    } else {
      consider(c);
    }
    return best ? best->distance : maxDistance;
  });
  for (Collider* c : deferred_) {
    rebuild(*c);
    consider(*c);
  }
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
    if (c.hitTest(r, maxDistance, hit)) hits.push_back(hit);
  });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius) const {
  std::vector<Collider*> out;
  const WorldShape probe = shapes::makeSphere(center, std::max(0.f, radius));
  for (Collider* c : overlapping(probe.boundsMin, probe.boundsMax)) {
    if ((c->isTrigger && !queriesHitTriggers) || !c->isQueryable()) continue;
    if (shapes::boundsOverlap(probe, c->shape_) && shapes::overlap(probe, c->shape_)) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- each frame

void Physics::onFrameStart(World& world) {
  compact();
  for (Collider* c : movedNow_.items()) c->movedNow_ = false;
  movedNow_.clear();
  moveBodies(world);
  snapshotting_ = true;
  sync();
  snapshotting_ = false;
  // A collider moved by a body is not one of the still ones, even while it waits.
  if (!settling_.empty()) {
    for (Collider* c : young_.items()) {
      if (settling_.has(*c) && bodyOf(*c)) settling_.remove(*c);
    }
  }
  young_.clear();
  youngBuilt_ = false;
  settle();
  takeSnapshots();
  updateContacts();
}

void Physics::moveBodies(World& world) {
  const float dt = world.time().deltaTime();
  if (dt <= 0.f) return;
  const auto& bodies = world.instancesOf(typeInfo<RigidBody>());
  for (size_t i = 0; i < bodies.size(); ++i) {
    prefetchAhead<sizeof(RigidBody)>(bodies, i);
    auto* body = static_cast<RigidBody*>(bodies[i]);
    if (body->isKinematic || !body->isActiveAndEnabled() || body->object().isPendingDestroy()) continue;
    // A body at rest without gravity on a root object stays where it is (a zombie's, moved by its agent).
    if (!body->useGravity && body->velocity == glm::vec3(0.f) && !body->object().parent()) continue;
    if (auto* agent = body->object().get<NavAgent>(); agent && agent->isActiveAndEnabled()) continue;
    if (body->useGravity) body->velocity += gravity * dt;
    Transform& t = body->transform();
    t.setPosition(t.position() + body->velocity * dt);
  }
}

// What moved since the last frame: the colliders rebuilt since, compared with the version this phase saw
// last. One that is not queryable now keeps its old version until it is.
bool Physics::takeSnapshot(Collider& c) const {
  if (!c.isQueryable()) return false;
  c.movedNow_ = c.versionAtFrameStart_ != 0 && c.versionAtFrameStart_ != c.shapeVersion_;
  c.versionAtFrameStart_ = c.shapeVersion_;
  if (c.movedNow_) movedNow_.add(c);
  return true;
}

void Physics::takeSnapshots() {
  for (size_t i = 0; i < unseen_.items().size();) {
    Collider& c = *unseen_.items()[i];
    if (takeSnapshot(c)) {
      unseen_.remove(c);
    } else {
      ++i;
    }
  }
}

void Physics::updateContacts() {
  // Contacts that ended.
  std::erase_if(contacts_, [&](const Contact& k) {
    Collider* a = k.a.get();
    Collider* b = k.b.get();
    bool keep = a && b && a->isQueryable() && b->isQueryable() &&
                shapes::boundsOverlap(a->shape_, b->shape_) && shapes::overlap(a->shape_, b->shape_);
    if (!keep) contactSet_.erase({a ? a : nullptr, b ? b : nullptr});
    return !keep;
  });
  // Stale entries (a collider destroyed since) have no live contact behind them.
  if (contactSet_.size() != contacts_.size()) {
    contactSet_.clear();
    for (const Contact& k : contacts_) contactSet_.insert({k.a.get(), k.b.get()});
  }
  if (triggers_.empty()) return;

  std::vector<Collider*> triggers;
  for (Collider* t : triggers_.items()) {
    if (t->isTrigger && t->isQueryable()) triggers.push_back(t);
  }
  std::sort(triggers.begin(), triggers.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });

  // Each trigger against the colliders whose boxes meet its own, in the order they joined.
  std::vector<Contact> started;
  std::vector<Collider*> near;
  for (Collider* t : triggers) {
    RigidBody* tBody = bodyOf(*t);
    SceneObject& tRoot = rootOf(*t);
    near = overlapping(t->shape_.boundsMin, t->shape_.boundsMax);
    for (Collider* c : near) {
      if (c == t || !c->isQueryable()) continue;
      if (c->isTrigger && c->slot_ < t->slot_) continue;  // a pair of triggers is tested once
      if (!shapes::boundsOverlap(t->shape_, c->shape_)) continue;
      if (&rootOf(*c) == &tRoot) continue;
      RigidBody* cBody = bodyOf(*c);
      if (tBody && tBody == cBody) continue;
      if (!tBody && !cBody && !t->movedNow_ && !c->movedNow_) continue;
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
