#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/shooter/hooks.h"

namespace engine {
class Collider;
struct RaycastHit;
}  // namespace engine

namespace shooter {

// A shot in flight. Every frame it moves along its direction, then tests the path from its previous to
// its current position against the scene's colliders, so nothing thin slips between two frames. For each
// collider struck, nearest first and each only once: its cast-collider event, the game's hit handlers on
// the collider's hierarchy (ProjectileHitHandler), then its own damage to a Damageable. A trigger is
// passed through; any other collider stops the projectile, which is then destroyed, as it is when it has
// flown `maxDistance`. Colliders under `ignoreRoot` (the shooter) and its own are never struck.
// When it stops, and its object carries a trigger collider, the colliders struck in that frame reach the
// trigger steps of its own components at once (onTriggerEnter, nearest first), as the next contacts phase
// would have had the projectile lived on.
class Projectile : public engine::Component {
 public:
  static constexpr std::string_view kType = "Projectile";

  float speed = 300.f;
  float damage = 10.f;
  float maxDistance = 1000.f;
  bool isRocketLauncher = false;
  glm::vec3 direction{0.f, 0.f, 1.f};
  engine::Ref<engine::SceneObject> ignoreRoot;
  // The projectile's own cast-collider event, before the game's hit handlers.
  std::function<void(Projectile&, engine::Collider&, const engine::RaycastHit&)> onCastCollider;

  float travelled() const { return travelled_; }
  bool hasStopped() const { return stopped_; }
  // Colliders struck so far.
  size_t strikeCount() const { return struck_.size(); }

  static void describe(engine::Describe<Projectile>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool ignores(const engine::Collider& collider) const;
  bool alreadyStruck(const engine::Collider& collider) const;
  // Runs the strike of one collider; true when the projectile stops there.
  bool strike(engine::Collider& collider, const engine::RaycastHit& hit);
  // Hands the colliders struck from entry `from` on to the trigger steps of the projectile's components.
  void touchOnLanding(size_t from);
  void stop();

  glm::vec3 previous_{0.f};
  float travelled_ = 0.f;
  bool stopped_ = false;
  std::vector<engine::Ref<engine::Collider>> struck_;
};

}  // namespace shooter
