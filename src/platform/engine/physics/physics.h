#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/physics/collider.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/service.h"

namespace engine {

class World;

// The world's physics: ray and line queries over the colliders, rigid-body motion and trigger contacts.
// Reached with world.service<Physics>(); colliders and bodies join it when they are created.
//
// Queries see every collider of an active object whose collider is enabled, where it is at the moment of
// the query. Trigger colliders are hit by queries while queriesHitTriggers is set (one setting for the
// whole engine).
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

  void onFrameStart(World& world) override;

 private:
  friend class Collider;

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
  template <typename Visit>
  void forEachCandidate(const Ray& ray, float maxDistance, Visit&& visit) const;
  void moveBodies(World& world);
  void updateContacts();

  World& world_;
  std::vector<Collider*> colliders_;  // in the order they joined; nullptr where one left since compaction
  size_t dead_ = 0;
  std::vector<Contact> contacts_;
  std::unordered_set<std::pair<const Collider*, const Collider*>, PairHash> contactSet_;
};

}  // namespace engine
