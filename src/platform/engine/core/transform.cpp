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

namespace {

// translate(p) * mat4_cast(r) * scale(s) written out: the rotation's columns times the scale, then the
// position. The products by the identity's ones and zeros add nothing, so the figures are the same.
glm::mat4 localMatrix(glm::vec3 p, glm::quat r, glm::vec3 s) {
  const glm::mat3 rotation = glm::mat3_cast(r);
  glm::mat4 m;
  m[0] = glm::vec4(rotation[0] * s.x, 0.f);
  m[1] = glm::vec4(rotation[1] * s.y, 0.f);
  m[2] = glm::vec4(rotation[2] * s.z, 0.f);
  m[3] = glm::vec4(p, 1.f);
  return m;
}

// The last column of a * b for two places, from b's last column.
glm::vec4 placeColumn(const glm::mat4& a, const glm::vec4& b3) {
  return glm::vec4(
      glm::vec3(a[0]) * b3[0] + glm::vec3(a[1]) * b3[1] + glm::vec3(a[2]) * b3[2] + glm::vec3(a[3]), 1.f);
}

// a * b for two places (bottom rows 0, 0, 0, 1): the same sums in the same order as the full product,
// without the terms that are always zero.
glm::mat4 placeProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 m;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column =
        glm::vec3(a[0]) * b[i][0] + glm::vec3(a[1]) * b[i][1] + glm::vec3(a[2]) * b[i][2];
    m[i] = glm::vec4(column, 0.f);
  }
  m[3] = placeColumn(a, b[3]);
  return m;
}

}  // namespace

void Transform::refresh() const {
  const SceneObject* parentObject = owner_.parent();
  const Transform* parent = parentObject ? &parentObject->transform() : nullptr;
  if (parent) parent->refresh();
  if (!localStale_ && (!parent || parent->version_ == seenParentVersion_)) return;
  if (localStale_) {
    localIsShift_ = localRotation_ == glm::quat(1.f, 0.f, 0.f, 0.f) && localScale_ == glm::vec3(1.f);
    localStale_ = false;
  }
  if (!parent) {
    world_ = localMatrix(localPosition_, localRotation_, localScale_);
  } else if (localIsShift_) {
    // A hit zone or a bone placed on its parent without a turn or a scale: the parent's axes as they are.
    world_ = parent->world_;
    world_[3] = placeColumn(parent->world_, glm::vec4(localPosition_, 1.f));
  } else {
    world_ = placeProduct(parent->world_, localMatrix(localPosition_, localRotation_, localScale_));
  }
  rotationStale_ = true;
  seenParentVersion_ = parent ? parent->version_ : 0;
  ++version_;
}

glm::vec3 Transform::position() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return localPosition_;
  return glm::vec3(parent->transform().localToWorld() * glm::vec4(localPosition_, 1.f));
}

glm::quat Transform::rotation() const {
  const SceneObject* parent = owner_.parent();
  if (!parent) return localRotation_;
  refresh();
  if (rotationStale_) {
    worldRotation_ = parent->transform().rotation() * localRotation_;
    rotationStale_ = false;
  }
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

// Flattened: the matrix-to-quaternion step is inlined rather than called, with the same operations.
[[gnu::flatten]] glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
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
