#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/service.h"
#include "platform/engine/physics/bounds_tree.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/packed_bounds_tree.h"

namespace engine {

class World;

// A list of colliders that each know their place in it (through `Slot`), so joining and leaving cost the
// same whatever its length. The order is not kept. A place is only believed when the list holds the
// collider there, so emptying the list leaves the colliders' places as they were, unread.
template <size_t Collider::*Slot>
class ColliderList {
 public:
  bool has(const Collider& c) const { return c.*Slot < items_.size() && items_[c.*Slot] == &c; }
  void add(Collider& c) {
    if (has(c)) return;
    c.*Slot = items_.size();
    items_.push_back(&c);
  }
  void remove(Collider& c) {
    if (!has(c)) return;
    Collider* last = items_.back();
    items_[c.*Slot] = last;
    last->*Slot = c.*Slot;
    items_.pop_back();
    c.*Slot = Collider::kNoSlot;
  }
  void clear() { items_.clear(); }
  const std::vector<Collider*>& items() const { return items_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<Collider*> items_;
};

// The world's physics: ray and line queries over the colliders, rigid-body motion and trigger contacts.
// Reached with world.service<Physics>(); colliders and bodies join it when they are created.
//
// Queries see every collider of an active object whose collider is enabled, where it is at the moment of
// the query: a move of its object or of a parent is seen at once, and so is a change of its values (size,
// radius, height, centre, trigger flag) made before its first frame or by text (the driver, a data file).
// A later change in code is seen by a query that reaches its old bounds (a first-hit ray goes no farther
// than its hit), or once it moves: walls and zombies set their sizes when they are made, so no query pays
// for watching every collider. Trigger colliders are hit by queries while queriesHitTriggers is set (one
// setting for the whole engine).
//
// Each frame, in the contacts phase: bodies that are not kinematic move by their velocity (and gravity);
// then every trigger collider is tested against the other colliders. A contact starts when the two begin
// to overlap and at least one of them has a rigid body or moved since the last frame; its start calls
// onTriggerEnter on every component of both sides (the collider's object, and the body's object when the
// body sits on a parent), once, with the other side's collider. A contact ends when they part, or one of
// them is disabled, deactivated or destroyed; overlapping again starts a new one. Colliders under the
// same root object, or moved by the same body, never touch each other. There is no collision response.
class Physics : public Service {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  bool queriesHitTriggers = true;
  glm::vec3 gravity{0.f, -9.81f, 0.f};

  // The first collider the ray enters within maxDistance (inclusive).
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const;
  // The first collider on the segment from `from` to `to` (inclusive).
  std::optional<RaycastHit> linecast(glm::vec3 from, glm::vec3 to) const;
  // Every collider the ray enters within maxDistance, nearest first (one hit per collider).
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance) const;
  // Colliders overlapping the sphere, in the order they joined the physics.
  std::vector<Collider*> overlapSphere(glm::vec3 center, float radius) const;

  size_t colliderCount() const { return colliders_.size() - dead_; }
  size_t contactCount() const { return contacts_.size(); }
  // Colliders in the tree of those that stand still (see the broad phase below).
  size_t stillColliderCount() const { return stillTree_.size(); }

  void onFrameStart(World& world) override;

 private:
  friend class Collider;
  friend class RigidBody;

  struct Contact {
    Ref<Collider> a;
    Ref<Collider> b;
  };
  struct PairHash {
    size_t operator()(const std::pair<const Collider*, const Collider*>& p) const;
  };

  void add(Collider& c);
  void remove(Collider& c);
  void compact();
  // Brings every shape up to date: the moves the transforms reported, the values of moving colliders,
  // colliders that joined since.
  void sync() const;
  // The same for a ray's query, except colliders moved since their last shape that cannot reach the
  // segment where they stand now: they stay marked for the next query or frame start, and the ray's
  // candidates pass over them.
  void syncAlong(const Ray& ray, float maxDistance) const;
  // Marks the colliders joined since the last frame start whose values changed since their shape.
  void markChangedYoung() const;
  void rebuildMarked() const;
  // Whether a collider could meet the segment of the ray (a unit direction) up to maxDistance where its
  // object stands now.
  static bool mayReach(const Collider& c, const Ray& ray, float maxDistance);
  void markDirty(Collider& c) const;
  // The collider's object moved (told by the move flush): its body is looked for again, and whether the move
  // was its root's alone is kept for mayReach.
  void placeChanged(Collider& c);
  // The collider's attachedRigidBody, looked for only when it may have changed since it was last found.
  // Asked after the moves are flushed, so that a change of parents has been heard of.
  RigidBody* bodyOf(Collider& c) const;
  // A body came to life on `object`: the colliders under it look for theirs again.
  void bodyAdded(SceneObject& object);
  // One collider's shape up to date (for its own queries).
  void refresh(Collider& c) const;
  void rebuild(Collider& c) const;
  // The colliders whose tree boxes the ray or box meets, their values checked, in the order they joined.
  const std::vector<Collider*>& alongRay(const Ray& ray, glm::vec3 inverse, float maxDistance) const;
  const std::vector<Collider*>& overlapping(glm::vec3 lo, glm::vec3 hi) const;
  const std::vector<Collider*>& inJoiningOrder() const;
  // Whether a collider found by a ray is one the queries see and its bounds meet the ray.
  bool rayCandidate(const Collider& c, const Ray& ray, glm::vec3 inverse, float maxDistance) const;
  template <typename Visit>
  void forEachCandidate(const Ray& ray, float maxDistance, Visit&& visit) const;
  // Moves the colliders that stood still through a frame into the tree of still ones, when enough of them
  // wait (or the tree has more gaps than boxes) to make building it again worth its cost.
  void settle();
  void moveBodies(World& world);
  // Whether the collider moved since the contacts phase last saw it; false (and nothing taken) while it is
  // not queryable.
  bool takeSnapshot(Collider& c) const;
  void takeSnapshots();
  void updateContacts();

  World& world_;
  std::vector<Collider*> colliders_;  // in the order they joined; nullptr where one left since compaction
  size_t dead_ = 0;
  std::vector<Contact> contacts_;
  std::unordered_set<std::pair<const Collider*, const Collider*>, PairHash> contactSet_;

  // The broad phase. Every collider with a shape has a box in one of two trees. Those that have not
  // moved since their first shape and have no rigid body (the map's walls and scenery) are gathered into
  // a tree built in one go at a frame start, with their exact bounds; a ray walks it nearest first and the
  // first-hit query stops at its hit. The others are in a tree that changes one box at a time: their bounds
  // exactly until they move, a little wider after, so that a walk of a few centimetres leaves the tree as it
  // is. A still collider that moves or changes leaves its tree for the other. Shapes are rebuilt only when a
  // transform reports a move or the values change, never by a walk of every collider.
  mutable BoundsTree tree_;
  mutable PackedBoundsTree stillTree_;
  // Never moved since their first shape, no body, and still in tree_: the next ones for stillTree_.
  mutable ColliderList<&Collider::settlingSlot_> settling_;
  mutable ColliderList<&Collider::dirtySlot_> dirty_;  // to rebuild before the next query
  mutable ColliderList<&Collider::youngSlot_> young_;  // joined since the last frame start: values checked
                                                       // at every query
  mutable bool youngBuilt_ = false;  // one of them was rebuilt since: the others may be marked still
  mutable ColliderList<&Collider::triggerSlot_> triggers_;
  mutable ColliderList<&Collider::unseenSlot_> unseen_;   // rebuilt since the contacts phase last looked
  mutable ColliderList<&Collider::movedSlot_> movedNow_;  // moved between the last two frame starts
  mutable std::vector<void*> found_;
  mutable std::vector<Collider*> candidates_;
  mutable std::vector<Collider*> deferred_;
  mutable std::vector<Collider*> beyondRay_;
  std::vector<PackedBoundsTree::Entry> stillEntries_;
  std::vector<int> stillPlaces_;
  // While sync rebuilds many at once: the first boxes of those joining the moving tree wait to go in
  // together.
  mutable bool gathering_ = false;
  // While the frame start's sync rebuilds: the contacts phase takes each one's snapshot as it is rebuilt,
  // instead of in a second pass over them.
  mutable bool snapshotting_ = false;
};

}  // namespace engine
