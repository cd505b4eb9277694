/*
 * Applies the held look and walk values once per frame, scaled by the frame's time. Looking is
 * handled before any test for walking, so the view turns even when the player stands still or is
 * absent.
 */
#include "platform/frontend/player_motion.h"

#include <glm/glm.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/shooter/touch_controls.h"

namespace frontend {

namespace {

bool blocked(engine::World& world, glm::vec3 feet, float radius) {
  for (engine::Collider* c :
       world.service<engine::Physics>().overlapSphere(feet + glm::vec3(0.f, 0.9f, 0.f), radius)) {
    // Only solid boxes stop the player; triggers and other collider shapes are ignored.
    if (!c->isTrigger && dynamic_cast<engine::BoxCollider*>(c)) return true;
  }
  return false;
}

}  // namespace

void PlayerMotion::onFrameStart(engine::World& world) {
  const float dt = world.time().deltaTime();
  if (dt <= 0.f) return;
  if (lookPerSecond != glm::vec2(0.f)) world.service<shooter::TouchControls>().addLook(lookPerSecond * dt);
  if (move == glm::vec2(0.f)) return;
  engine::SceneObject* player = world.findWithTag("Player");
  if (!player) return;
  engine::Transform& body = player->transform();
  glm::vec3 forward = body.forward();
  forward.y = 0.f;
  // A view straight up or down has no level direction to walk in, and normalising it would divide
  // by zero.
  if (glm::length(forward) < 1e-4f) return;
  forward = glm::normalize(forward);
  const glm::vec3 right{forward.z, 0.f, -forward.x};
  glm::vec2 m = move;
  // Keeps diagonals at walking speed, while a stick held halfway still walks slower.
  if (glm::length(m) > 1.f) m = glm::normalize(m);
  const glm::vec3 step = (forward * m.y + right * m.x) * walkSpeed * dt;
  glm::vec3 at = body.position();
  // Each axis on its own, so that a wall in the way of one leaves the other free.
  for (const glm::vec3 part : {glm::vec3(step.x, 0.f, 0.f), glm::vec3(0.f, 0.f, step.z)}) {
    if (!blocked(world, at + part, bodyRadius)) at += part;
  }
  body.setPosition(at);
}

void PlayerMotion::onSceneUnload(engine::World&) {
  // Clears held controls so they do not carry into the next scene.
  move = glm::vec2(0.f);
  lookPerSecond = glm::vec2(0.f);
}

}  // namespace frontend
