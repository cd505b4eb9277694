/*
 * Places box, sphere and capsule colliders in the world and answers ray and overlap questions
 * about them. Creation joins the collider to the world's Physics, and later moves or field changes
 * are only reported there. A question goes through worldShape, which has shape_ brought up to date
 * before the tests in shapes read it. rebuild is the step that turns an object's matrix into a
 * shape, through each class's computeShape, and records the values it was built from so that
 * valuesChanged can tell when it is stale.
 */
#include "platform/engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/engine/physics/shape_queries.h"

namespace engine {

namespace {

// Where the shape's centre lies in the world and how long the object's axes are; the axes themselves as
// unit vectors only for the shapes that use them (a sphere uses none, a capsule one).
struct Frame {
  glm::vec3 origin;
  float scale[3];
};

Frame frameOf(const glm::mat4& m, glm::vec3 center) {
  Frame f;
  f.origin = glm::vec3(m * glm::vec4(center, 1.f));
  // The matrix's columns are the object's axes in world space, so their lengths are the scale. A
  // mirrored axis still gives a positive length; its sign stays in the column's direction.
  for (int i = 0; i < 3; ++i) f.scale[i] = glm::length(glm::vec3(m[i]));
  return f;
}

// Axis i of `m` as a unit vector; the world's own where it has no length.
glm::vec3 unitAxis(const glm::mat4& m, const Frame& f, int i) {
  const glm::vec3 fallback[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return f.scale[i] > 0.f ? glm::vec3(m[i]) / f.scale[i] : fallback[i];
}

}  // namespace

const std::string& Collider::tag() const {
  return object().tag();
}

RigidBody* Collider::attachedRigidBody() const {
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    if (auto* body = o->get<RigidBody>()) return body;
  }
  return nullptr;
}

// Packs each kind's own fields into one vector so that valuesChanged can compare them at once,
// unused parts staying 0. kind_ is fixed by the constructor, which makes the casts match the
// class.
glm::vec4 Collider::shapeValues() const {
  switch (kind_) {
    case WorldShape::Kind::Box:
      return {static_cast<const BoxCollider*>(this)->size, 0.f};
    case WorldShape::Kind::Sphere:
      return {static_cast<const SphereCollider*>(this)->radius, 0.f, 0.f, 0.f};
    case WorldShape::Kind::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(this);
      return {c->radius, c->height, 0.f, 0.f};
    }
  }
  return glm::vec4(0.f);
}

float Collider::reach() const {
  const glm::vec4 v = shapeValues();
  float around = 0.f;
  switch (kind_) {
    case WorldShape::Kind::Box:
      // Half the box's diagonal: a size of 2 x 4 x 4 has a diagonal of 6 and reaches 3 from its
      // centre.
      around = 0.5f * glm::length(glm::vec3(v));
      break;
    case WorldShape::Kind::Sphere:
      around = std::abs(v.x);
      break;
    case WorldShape::Kind::Capsule:
      // An upper bound, since height already includes the caps: radius 0.5 and height 2 give 1.5
      // where the tips are 1 away. It also covers a height shorter than the caps.
      around = std::abs(v.x) + 0.5f * std::abs(v.y);
      break;
  }
  return glm::length(center) + around;
}

void Collider::rebuild() {
  values_ = shapeValues();
  seenCenter_ = center;
  seenTrigger_ = isTrigger;
  shape_ = computeShape(object().transform().localToWorld());
  // A little slack so that rounding in the float bounds never drops a hit the exact test would find.
  for (int i = 0; i < 3; ++i) {
    // The slack grows with the coordinate, as float rounding does: about 0.0001 near the origin,
    // 0.1 at 999.
    float slack = 1e-4f * (1.f + std::max(std::abs(shape_.boundsMin[i]), std::abs(shape_.boundsMax[i])));
    shape_.boundsMin[i] -= slack;
    shape_.boundsMax[i] += slack;
  }
  ++shapeVersion_;
  const SceneObject& root = object().root();
  builtRoot_ = &root;
  builtRootOrigin_ = root.transform().localPosition();
  builtRootScale_ = root.transform().localScale();
  // Starts afresh with every build, because the root's place and scale just stored belong to this
  // shape.
  movedWithRootOnly_ = true;
}

// The reference is to shape_ itself, so a later rebuild changes what the caller holds. Outside the
// physics nothing tracks changes, so each call builds the shape again.
const WorldShape& Collider::worldShape() const {
  auto* self = const_cast<Collider*>(this);
  if (physics_) {
    physics_->refresh(*self);
  } else {
    self->rebuild();
  }
  return shape_;
}

// Tests shape_ as it stands; the caller must have refreshed it first, as intersect does. On a miss
// `hit` is left untouched.
bool Collider::hitTest(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  float distance = 0.f;
  glm::vec3 normal(0.f);
  if (!shapes::raycast(shape_, ray.origin, ray.direction, maxDistance, distance, normal)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = distance;
  hit.point = ray.pointAt(distance);
  hit.normal = normal;
  return true;
}

bool Collider::intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  worldShape();
  return hitTest(ray, maxDistance, hit);
}

bool Collider::overlaps(const Collider& other) const {
  const WorldShape& a = worldShape();
  const WorldShape& b = other.worldShape();
  // The cheap test of the bounds comes first and spares most distant pairs the exact one.
  return shapes::boundsOverlap(a, b) && shapes::overlap(a, b);
}

void Collider::onCreate() {
  watchPlace();
  world().service<Physics>().add(*this);
}

void Collider::onDestroy() {
  if (physics_) physics_->remove(*this);
}

void Collider::onPlaceChanged() {
  if (physics_) physics_->placeChanged(*this);
}

void Collider::onFieldSet() {
  if (physics_) physics_->markDirty(*this);
}

// ---------------------------------------------------------------- shapes

WorldShape BoxCollider::computeShape(const glm::mat4& m) const {
  Frame f = frameOf(m, center);
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = f.origin;
  glm::vec3 extent(0.f);
  for (int i = 0; i < 3; ++i) {
    s.axes[i] = unitAxis(m, f, i);
    s.halfExtents[i] = 0.5f * std::abs(size[i]) * f.scale[i];
    // A turned box reaches along a world axis by the sum of its half extents' shares on it: a cube
    // of size 2 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 in X.
    extent += glm::abs(s.axes[i]) * s.halfExtents[i];
  }
  s.boundsMin = s.center - extent;
  s.boundsMax = s.center + extent;
  return s;
}

WorldShape SphereCollider::computeShape(const glm::mat4& m) const {
  Frame f = frameOf(m, center);
  float scale = std::max({f.scale[0], f.scale[1], f.scale[2]});
  return shapes::makeSphere(f.origin, std::abs(radius) * scale);
}

WorldShape CapsuleCollider::computeShape(const glm::mat4& m) const {
  Frame f = frameOf(m, center);
  WorldShape s;
  s.kind = WorldShape::Kind::Capsule;
  s.center = f.origin;
  s.radius = std::abs(radius) * std::max(f.scale[0], f.scale[2]);
  // From the centre to a segment end, caps taken off: height 2 and radius 0.5 at scale 1 leave
  // 0.5. A height of 0.5 would leave -0.25 and is held at 0, which makes the capsule a sphere.
  float half = std::max(0.f, 0.5f * std::abs(height) * f.scale[1] - s.radius);
  const glm::vec3 axis = unitAxis(m, f, 1);
  s.p0 = f.origin - axis * half;
  s.p1 = f.origin + axis * half;
  // Either end may be the lower one on an axis, depending on how the object is turned.
  s.boundsMin = glm::min(s.p0, s.p1) - glm::vec3(s.radius);
  s.boundsMax = glm::max(s.p0, s.p1) + glm::vec3(s.radius);
  return s;
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
  d.field("isTrigger", &BoxCollider::isTrigger).field("center", &BoxCollider::center);
  d.field("size", &BoxCollider::size);
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
  d.field("isTrigger", &SphereCollider::isTrigger).field("center", &SphereCollider::center);
  d.field("radius", &SphereCollider::radius);
}

// A new field that alters the shape must also go into shapeValues, or valuesChanged will not
// notice it.
void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
  d.field("isTrigger", &CapsuleCollider::isTrigger).field("center", &CapsuleCollider::center);
  d.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

}  // namespace engine
