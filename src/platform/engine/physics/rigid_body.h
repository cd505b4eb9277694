#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace engine {

// Moves its object by `velocity` (and the physics' gravity when useGravity is set) each frame while it is
// not kinematic. A kinematic body stays where the game puts it. Either way the body makes the colliders
// of its object and its children take part in trigger contacts. An object whose navigation agent is
// active is moved by the agent, not by its body.
class RigidBody final : public Component {
 public:
  static constexpr std::string_view kType = "RigidBody";

  bool isKinematic = false;
  bool useGravity = true;
  glm::vec3 velocity{0.f};

  static void describe(Describe<RigidBody>& d);

 protected:
  void onCreate() override;
};

}  // namespace engine
