#include "platform/engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/scene_object.h"

namespace engine {

void Transform::setLocalPosition(glm::vec3 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  owner_.noteMoved();
}

void Transform::setLocalRotation(glm::quat r) {
  assignRotation(glm::normalize(r));
}

void Transform::assignRotation(glm::quat r) {
  if (r == localRotation_) return;
  localRotation_ = r;
  owner_.noteMoved();
}

void Transform::setLocalScale(glm::vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  owner_.noteMoved();
}

void Transform::refresh() const {
  const SceneObject* parentObject = owner_.parent();
  const Transform* parent = parentObject ? &parentObject->transform() : nullptr;
  if (parent) parent->refresh();
  if (!localStale_ && (!parent || parent->version_ == seenParentVersion_)) return;
  if (localStale_) {
    local_ = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(glm::mat4(1.f), localScale_);
    localStale_ = false;
  }
  world_ = parent ? parent->world_ * local_ : local_;
  worldRotation_ = parent ? parent->worldRotation_ * localRotation_ : localRotation_;
  seenParentVersion_ = parent ? parent->version_ : 0;
  ++version_;
}

glm::vec3 Transform::position() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return localPosition_;
  return glm::vec3(parent->transform().localToWorld() * glm::vec4(localPosition_, 1.f));
}

glm::quat Transform::rotation() const {
  if (!owner_.parent()) return localRotation_;
  refresh();
  return worldRotation_;
}

void Transform::setPosition(glm::vec3 worldPosition) {
  const SceneObject* parent = owner_.parent();
  if (!parent) {
    setLocalPosition(worldPosition);
    return;
  }
  setLocalPosition(
      glm::vec3(glm::inverse(parent->transform().localToWorld()) * glm::vec4(worldPosition, 1.f)));
}

void Transform::setRotation(glm::quat worldRotation) {
  const SceneObject* parent = owner_.parent();
  glm::quat r = glm::normalize(worldRotation);
  assignRotation(parent ? glm::inverse(parent->transform().rotation()) * r : r);
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

glm::mat4 Transform::localToWorld() const {
  refresh();
  return world_;
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight up or down: any right axis at a right angle will do.
    r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
