#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/scenes.h"

namespace packages {

// What the fire routine shakes: implemented by the game's camera shake component.
class CameraShaker {
 public:
  virtual ~CameraShaker() = default;
  virtual void shakeCamera() = 0;
};

// Launches visual projectiles (tracers, rocket trails) and muzzle flashes. `Fire` creates `projectile`
// at the spawn point, flying along its forward axis at `speed` and removed after `lifetime`; with
// `cameraShake` set it then asks every active CameraShaker in the scene to shake.
class ProjectileEffect : public engine::Component {
 public:
  static constexpr std::string_view kType = "ProjectileEffect";

  engine::Template projectile;
  engine::Template muzzleFlash;
  // Empty: this object.
  engine::Ref<engine::SceneObject> spawnPoint;
  float speed = 80.f;
  float lifetime = 1.5f;
  float flashLifetime = 0.1f;
  bool cameraShake = false;

  void fire();
  // Effects launched so far.
  int fired() const { return fired_; }

  static void describe(engine::Describe<ProjectileEffect>& d);

 private:
  int fired_ = 0;
};

// Moves its object along `velocity` (world units per second of scaled time).
class EffectMover : public engine::Component {
 public:
  static constexpr std::string_view kType = "EffectMover";
  glm::vec3 velocity{0.f};

 protected:
  void onFrame() override;
};

}  // namespace packages
