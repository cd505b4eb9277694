#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/service.h"

namespace packages {

// Blows a body apart: the body object is hidden and fragment objects take its place, flying outwards
// from it under gravity, spinning, and vanishing after their lifetime (scaled time). A world service.
class MeshExplosion : public engine::Service {
 public:
  explicit MeshExplosion(engine::World& world) : world_(world) {}

  int fragmentCount = 12;
  float minSpeed = 4.f;
  float maxSpeed = 9.f;
  float lifetime = 1.5f;

  // Hides `body` and creates the fragments at its place as root objects of the running scene; answers
  // how many. A body already hidden gives none.
  int explode(engine::SceneObject& body);

 private:
  engine::World& world_;
};

// One piece of an exploded body.
class Fragment : public engine::Component {
 public:
  static constexpr std::string_view kType = "Fragment";

  glm::vec3 velocity{0.f};
  glm::vec3 spin{0.f};  // degrees per second about each axis
  glm::vec3 gravity{0.f, -9.81f, 0.f};

 protected:
  void onFrame() override;
};

}  // namespace packages
