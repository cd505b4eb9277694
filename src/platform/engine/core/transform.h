#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. The world frame is +X right,
// +Y up, +Z forward.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  // Every change tells the owner that it (and everything under it) moved; setting the value it already has
  // is no change.
  void setLocalPosition(glm::vec3 p);
  void setLocalRotation(glm::quat r);
  void setLocalScale(glm::vec3 s);

  glm::vec3 position() const;
  glm::quat rotation() const;
  void setPosition(glm::vec3 worldPosition);
  void setRotation(glm::quat worldRotation);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Turns the object so that its forward axis points at `target`.
  void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

  glm::mat4 localToWorld() const;

 private:
  friend class SceneObject;

  void assignRotation(glm::quat r);
  // Its own values or its parent changed (SceneObject::noteMoved).
  void noteChanged() { localStale_ = true; }
  // Brings the kept world place up to date with this transform and those above it. A zombie's hit zones
  // and bones share the chain of parents above them, so each link is worked out once per move rather than
  // once per question; the figures equal a fresh walk up with full matrix products (a zero may differ in
  // sign only).
  void refresh() const;

  // What a look up the chain reads first, then the kept world place: the test of a link that has not
  // moved touches one line. The local matrix is not kept: it is made again with the world place, from the
  // same values, so the figures are the same.
  SceneObject& owner_;
  mutable uint64_t version_ = 0;            // counts the remakes of world_
  mutable uint64_t seenParentVersion_ = 0;  // the parent's version they were made from
  mutable bool localStale_ = true;
  mutable bool localIsShift_ = true;   // no turn and no scale: the local matrix only moves
  mutable bool rotationStale_ = true;  // worldRotation_ is made when asked for
  mutable glm::mat4 world_{1.f};
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

// The rotation whose forward axis is `forward` and whose up axis leans towards `up`.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

}  // namespace engine
