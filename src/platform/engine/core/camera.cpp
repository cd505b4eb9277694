/*
 * Converts between the world and the camera's view. The ray and the viewport point are worked out
 * from position, rotation and the half-angle of the field of view, without the matrices, so a
 * change to the projection has to be made in both places.
 */
#include "platform/engine/core/camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/world.h"

namespace engine {

Camera* Camera::main(World& world) {
  Camera* first = nullptr;
  // A tagged camera ends the search at once; the first enabled one is only remembered in case no
  // tag turns up.
  for (Camera* c : world.findObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->object().tag() == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

Ray Camera::viewportPointToRay(glm::vec3 viewportPoint) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Maps 0..1 to -1..1 on a plane at depth 1. At 60 degrees and 16:9, (1, 0.5) gives about (1.026,
  // 0, 1) before normalizing.
  glm::vec3 local((viewportPoint.x * 2.f - 1.f) * tanHalf * aspect, (viewportPoint.y * 2.f - 1.f) * tanHalf,
                  1.f);
  return Ray{transform().position(), glm::normalize(transform().rotation() * local)};
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 worldPoint) const {
  glm::vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // In the eye's plane the division has no result, so the centre with depth 0 is returned. Behind
  // the camera the negative depth mirrors x and y, so callers need to look at z.
  if (local.z == 0.f) return {0.5f, 0.5f, 0.f};
  float x = local.x / (local.z * tanHalf * aspect);
  float y = local.y / (local.z * tanHalf);
  return {(x + 1.f) * 0.5f, (y + 1.f) * 0.5f, local.z};
}

glm::mat4 Camera::viewMatrix() const {
  glm::mat4 toWorld =
      glm::translate(glm::mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(toWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  // Camera space looks along +Z, so the left-handed projection applies.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void Camera::describe(Describe<Camera>& d) {
  d.field("fieldOfView", &Camera::fieldOfView).field("aspect", &Camera::aspect);
  d.field("nearClip", &Camera::nearClip).field("farClip", &Camera::farClip);
}

}  // namespace engine
