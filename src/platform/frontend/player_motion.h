#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/core/service.h"

namespace frontend {

// Walks the player (the object tagged "Player") and turns his view at a steady rate, each frame, from
// what the keys and sticks hold: a world service, so that held controls act in every frame the world
// runs, the driver's steps included. Walls (solid boxes) stop him; he slides along them.
class PlayerMotion : public engine::Service {
 public:
  explicit PlayerMotion(engine::World& /*world*/) {}

  float walkSpeed = 4.5f;  // metres per second
  float bodyRadius = 0.35f;
  glm::vec2 move{0.f};           // x: right, y: forward, each -1..1
  glm::vec2 lookPerSecond{0.f};  // look motion per second (a stick held over)

  void onFrameStart(engine::World& world) override;
  void onSceneUnload(engine::World& world) override;
};

}  // namespace frontend
