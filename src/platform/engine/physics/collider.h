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
  // The rigid body that moves this collider: on its object or the nearest ancestor; nullptr if none.
  RigidBody* attachedRigidBody() const;

  // The shape where it is now (refreshed when the object, a parent or the shape's values changed).
  const WorldShape& worldShape() const;

  // The nearest point where `ray` enters the shape within maxDistance. A ray that starts inside the shape
  // does not hit it (a camera inside the player's own capsule sees past it).
  bool intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const;
  bool overlaps(const Collider& other) const;

 protected:
  explicit Collider(WorldShape::Kind kind) : kind_(kind) {}
  void onCreate() final;
  void onDestroy() final;

  // The shape for the object's local-to-world matrix `m`.
  virtual WorldShape computeShape(const glm::mat4& m) const = 0;

 private:
  friend class Physics;

  struct ChainEntry {
    const SceneObject* object;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  static constexpr size_t kInlineDepth = 6;

  // Recomputes the world shape when anything it depends on changed; true when it did.
  bool refresh() const;
  bool chainUnchanged() const;
  // The shape's own values (size, radius, height), compared to see whether the shape must be rebuilt.
  glm::vec4 shapeValues() const;

  const WorldShape::Kind kind_;
  // The object and its parents as last seen: the first kInlineDepth kept here, deeper ones in chainMore_.
  mutable ChainEntry chain_[kInlineDepth] = {};
  mutable std::vector<ChainEntry> chainMore_;
  mutable size_t depth_ = 0;
  mutable glm::vec4 values_{-1.f};
  mutable glm::vec3 seenCenter_{0.f};
  mutable WorldShape shape_;
  mutable uint64_t shapeVersion_ = 0;  // counts rebuilds that changed the shape
  uint64_t versionAtFrameStart_ = 0;   // the version the physics saw at the last frame start
  size_t slot_ = 0;                    // index in the physics' list
  bool registered_ = false;
};

// A box of `size` (full edge lengths) around `center`.
class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kType = "BoxCollider";
  BoxCollider() : Collider(WorldShape::Kind::Box) {}
  glm::vec3 size{1.f};

  static void describe(Describe<BoxCollider>& d);

 protected:
  WorldShape computeShape(const glm::mat4& m) const override;
};

// A sphere; its world radius is `radius` times the largest scale of the object.
class SphereCollider : public Collider {
 public:
  static constexpr std::string_view kType = "SphereCollider";
  SphereCollider() : Collider(WorldShape::Kind::Sphere) {}
  float radius = 0.5f;

  static void describe(Describe<SphereCollider>& d);

 protected:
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

 protected:
  WorldShape computeShape(const glm::mat4& m) const override;
};

}  // namespace engine
