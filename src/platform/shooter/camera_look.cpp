/*
 * Keeps the view as yaw and pitch angles in degrees and writes them out as rotations. The first
 * frame reads the angles from the camera's pose in the scene; turning and looking at a point then
 * change them and apply the result at once. The field of view is eased separately each frame,
 * following the manager's aiming state.
 */
#include "platform/shooter/camera_look.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/camera.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/shooter/shooter_manager.h"

namespace shooter {

engine::SceneObject& CameraLook::bodyObject() const {
  if (engine::SceneObject* b = body.get()) return *b;
  engine::SceneObject* parent = object().parent();
  return parent ? *parent : object();
}

glm::vec2 CameraLook::lookSpeed() {
  glm::vec2 speed{baseSpeedX, baseSpeedY};
  if (auto* h = hooks_.get()) speed += h->lookSpeedAddition(*this);
  return speed;
}

// A point at the camera's own position has no direction and leaves the view unchanged. The inner
// clamp guards asin against rounding just past 1, which would give NaN. Yaw is 0 along +z and 90
// along +x.
void CameraLook::lookAt(glm::vec3 point) {
  const glm::vec3 to = point - object().transform().position();
  const float length = glm::length(to);
  if (length <= 0.f) return;
  const glm::vec3 dir = to / length;
  yaw_ = glm::degrees(std::atan2(dir.x, dir.z));
  pitch_ = std::clamp(glm::degrees(std::asin(std::clamp(dir.y, -1.f, 1.f))), minPitch, maxPitch);
  apply();
}

void CameraLook::apply() {
  const glm::quat yawRotation = glm::angleAxis(glm::radians(yaw_), glm::vec3(0.f, 1.f, 0.f));
  // The body turns about the vertical axis; the camera tilts about its own right axis (a positive rotation
  // about +X looks down, so up is the negative angle).
  const glm::quat pitchRotation = glm::angleAxis(glm::radians(-pitch_), glm::vec3(1.f, 0.f, 0.f));
  engine::SceneObject& b = bodyObject();
  // With no separate body, one object must carry both turns: pitch is applied first, then yaw
  // about the vertical, so the view does not roll.
  if (&b == &object()) {
    object().transform().setRotation(yawRotation * pitchRotation);
  } else {
    b.transform().setRotation(yawRotation);
    object().transform().setLocalRotation(pitchRotation);
  }
}

void CameraLook::onFirstFrame() {
  hooks_.resolve(world());
  const glm::vec3 forward = object().transform().forward();
  yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
  pitch_ = std::clamp(glm::degrees(std::asin(std::clamp(forward.y, -1.f, 1.f))), minPitch, maxPitch);
  fov_ = normalFov;
}

void CameraLook::turn(glm::vec2 motion) {
  if (motion.x == 0.f && motion.y == 0.f) return;
  const glm::vec2 speed = lookSpeed();
  // Keeps yaw strictly between -360 and 360, so it stays precise however long the player turns:
  // 350 + 20 becomes 10.
  yaw_ = std::fmod(yaw_ + motion.x * speed.x, 360.f);
  pitch_ = std::clamp(pitch_ + motion.y * speed.y, minPitch, maxPitch);
  apply();
}

void CameraLook::onFrame() {
  if (!manager) manager = world().findObjectOfType<ShooterManager>();
  const float target = manager && manager->isAiming() ? aimFov : normalFov;
  // Eases towards the target over about a tenth of a second of real time, so aiming works while paused.
  const float t = std::min(1.f, world().time().unscaledDeltaTime() * 10.f);
  fov_ += (target - fov_) * t;
  if (auto* camera = object().get<engine::Camera>()) camera->fieldOfView = fov_;
}

void CameraLook::describe(engine::Describe<CameraLook>& d) {
  d.field("baseSpeedX", &CameraLook::baseSpeedX);
  d.field("baseSpeedY", &CameraLook::baseSpeedY);
  d.field("yaw", &CameraLook::yaw_);
  d.field("pitch", &CameraLook::pitch_);
  d.field("fieldOfView", &CameraLook::fov_);
}

}  // namespace shooter
