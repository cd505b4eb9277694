#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/physics/collider.h"

namespace engine {

class World;

// A perspective view from its object along the object's forward axis (+Z), up along its +Y.
// Viewport points run from (0, 0) at the bottom left of the screen to (1, 1) at the top right.
class Camera final : public Component {
 public:
  static constexpr std::string_view kType = "Camera";

  float fieldOfView = 60.f;   // vertical, degrees
  float aspect = 16.f / 9.f;  // width / height
  float nearClip = 0.3f;
  float farClip = 1000.f;

  // The active camera whose object is tagged "MainCamera", else the first active camera; nullptr if none.
  static Camera* main(World& world);

  // The ray from the camera's position through the viewport point; its z is not used (the ray starts at
  // the eye). (0.5, 0.5, 0) looks straight ahead.
  Ray viewportPointToRay(glm::vec3 viewportPoint) const;
  // Viewport x and y of a world point, and in z its depth along the camera's forward axis (negative when
  // the point is behind the camera).
  glm::vec3 worldToViewportPoint(glm::vec3 worldPoint) const;

  // World to camera space (camera space: +X right, +Y up, +Z forward, no scale).
  glm::mat4 viewMatrix() const;
  // Camera space to clip space (depth -1..1 from nearClip to farClip).
  glm::mat4 projectionMatrix() const;

  static void describe(Describe<Camera>& d);
};

}  // namespace engine
