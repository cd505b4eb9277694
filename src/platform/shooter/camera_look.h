#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/shooter/hooks.h"

namespace shooter {

class ShooterManager;

// Turns the player's view. Sits on the camera object: looking up and down tilts this object, turning
// rotates `body` (the player) about the vertical axis. Look motion turns the view at the base speed of each
// axis plus the hooks' addition, in degrees per unit of motion.
class CameraLook : public engine::Component {
 public:
  static constexpr std::string_view kType = "CameraLook";

  float baseSpeedX = 2.f;
  float baseSpeedY = 2.f;
  float minPitch = -80.f;
  float maxPitch = 80.f;
  // Empty: this object's parent (or this object when it has none).
  engine::Ref<engine::SceneObject> body;
  // Field of view in degrees, normal and while the shooter manager aims.
  float normalFov = 60.f;
  float aimFov = 35.f;
  // Empty: the scene's shooter manager.
  engine::Ref<ShooterManager> manager;

  // Turns by `motion` (x: right, y: up).
  void turn(glm::vec2 motion);
  // Turns at once so that the view looks at `point`.
  void lookAt(glm::vec3 point);
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // The look speed of each axis at this moment (base + the hooks' addition).
  glm::vec2 lookSpeed();
  // Degrees, following the aiming state.
  float fieldOfView() const { return fov_; }

  static void describe(engine::Describe<CameraLook>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  engine::SceneObject& bodyObject() const;
  void apply();

  HookLink<WeaponHooks> hooks_;
  float yaw_ = 0.f;
  float pitch_ = 0.f;
  float fov_ = 60.f;
};

}  // namespace shooter
