#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/scene_object.h"

namespace engine {

class Physics;
class RigidBody;
class SceneObject;

// A half-line from `origin` along `direction`; the caster normalises the direction.
struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

// A collider's shape placed in the world: boxes as oriented boxes, capsules as a segment with a radius.
// Shear from non-uniform scale under a rotated parent is not represented (the box axes stay the object's).
struct WorldShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.f};  // box and sphere centre, middle of a capsule's segment
  glm::vec3 axes[3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};  // box: unit axes
  glm::vec3 halfExtents{0.f};                                               // box
  glm::vec3 p0{0.f}, p1{0.f};                                               // capsule: segment ends
  float radius = 0.f;                                                       // sphere and capsule
  glm::vec3 boundsMin{0.f}, boundsMax{0.f};                                 // world axis-aligned bounds
};

// Base of the box, sphere and capsule colliders. A collider takes part in queries and contacts while its
// object is active and it is enabled. Its tag is its object's tag. `center` is an offset in the object's
// local frame; the object's rotation and scale (through its parents) turn and size the shape.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.f};

  const std::string& tag() const;
  // Object active, collider enabled, not being destroyed.
  bool isQueryable() const {
    return enabled() && object().activeInHierarchy() && !object().isPendingDestroy();
  }
  // The rigid body that moves this collider: on its object or the nearest ancestor; nullptr if none. Looked
  // for afresh at each call (the physics keeps its own answer, see Physics::bodyOf).
  RigidBody* attachedRigidBody() const;

  // The shape where it is now.
  const WorldShape& worldShape() const;

  // The nearest point where `ray` enters the shape within maxDistance. A ray that starts inside the shape
  // does not hit it (a camera inside the player's own capsule sees past it).
  bool intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const;
  bool overlaps(const Collider& other) const;

  // The shape for the object's local-to-world matrix `m`, computed afresh (worldShape keeps the last one).
  virtual WorldShape computeShape(const glm::mat4& m) const = 0;

 protected:
  explicit Collider(WorldShape::Kind kind) : kind_(kind) {}
  void onCreate() final;
  void onDestroy() final;
  void onPlaceChanged() final;
  void onFieldSet() final;

 private:
  friend class Physics;
  template <size_t Collider::*Slot>
  friend class ColliderList;

  static constexpr size_t kNoSlot = SIZE_MAX;

  // The shape's own values (size, radius, height), compared to see whether the shape must be rebuilt.
  glm::vec4 shapeValues() const;
  // How far the shape reaches from the object's origin, before the object's axes scale it.
  float reach() const;
  // Whether the values, the centre or the trigger flag differ from those the shape was last built with.
  bool valuesChanged() const {
    return seenCenter_ != center || seenTrigger_ != isTrigger || values_ != shapeValues();
  }
  // Builds the world shape from where the object stands now and counts the change.
  void rebuild();
  bool hitTest(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  WorldShape shape_;
  uint64_t shapeVersion_ = 0;         // counts rebuilds
  uint64_t versionAtFrameStart_ = 0;  // the version the contacts phase last saw
  size_t slot_ = 0;                   // index in the physics' list, in the order colliders joined
  // The broad phase's bookkeeping (see Physics).
  int leaf_ = -1;          // in the tree of moving colliders; -1 until the first shape is built, or while
                           // it stands in the tree of still ones
  int place_ = -1;         // in the tree of still ones, or -1
  bool moving_ = false;    // has moved since its first shape, so its bounds are kept a little wide
  bool movedNow_ = false;  // moved between the last two frame starts
  size_t youngSlot_ = kNoSlot;
  size_t triggerSlot_ = kNoSlot;
  size_t unseenSlot_ = kNoSlot;
  size_t settlingSlot_ = kNoSlot;
  size_t movedSlot_ = kNoSlot;
  // Last, next to the shape's own values (radius, height, size) of the class made: what a move and a ray's
  // question in the middle of a frame read, so that a walking zombie's collider costs them few cache lines.
  RigidBody* body_ = nullptr;   // the physics' answer to attachedRigidBody (see bodyKnown_)
  Physics* physics_ = nullptr;  // while it has joined the physics
  size_t dirtySlot_ = kNoSlot;
  glm::vec4 values_{-1.f};
  glm::vec3 seenCenter_{0.f};
  const WorldShape::Kind kind_;
  bool seenTrigger_ = false;
  bool built_ = false;  // the first shape is built
  // body_ holds until the object or a parent moves (it may have been given another parent) or a body comes
  // to life above it.
  bool bodyKnown_ = false;
  // While every move since the shape was built was its root's alone, the shape is still as far from the
  // root's origin as it was, in the root's own units: a zombie's first turn need not place its hit zones
  // again to know that a ray passes far from them. The root's place and scale when the shape was built.
  bool movedWithRootOnly_ = false;
  const SceneObject* builtRoot_ = nullptr;
  glm::vec3 builtRootOrigin_{0.f};
  glm::vec3 builtRootScale_{0.f};
};

// A box of `size` (full edge lengths) around `center`.
class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kType = "BoxCollider";
  BoxCollider() : Collider(WorldShape::Kind::Box) {}
  glm::vec3 size{1.f};

  static void describe(Describe<BoxCollider>& d);
  WorldShape computeShape(const glm::mat4& m) const override;
};

// A sphere; its world radius is `radius` times the largest scale of the object.
class SphereCollider : public Collider {
 public:
  static constexpr std::string_view kType = "SphereCollider";
  SphereCollider() : Collider(WorldShape::Kind::Sphere) {}
  float radius = 0.5f;

  static void describe(Describe<SphereCollider>& d);
  WorldShape computeShape(const glm::mat4& m) const override;
};

// A capsule along the local Y axis: `height` is the whole length, caps included (never less than 2 x
// radius). The radius scales with the larger of the X and Z scales, the height with the Y scale.
class CapsuleCollider : public Collider {
 public:
  static constexpr std::string_view kType = "CapsuleCollider";
  CapsuleCollider() : Collider(WorldShape::Kind::Capsule) {}
  float radius = 0.5f;
  float height = 2.f;

  static void describe(Describe<CapsuleCollider>& d);
  WorldShape computeShape(const glm::mat4& m) const override;
};

}  // namespace engine
