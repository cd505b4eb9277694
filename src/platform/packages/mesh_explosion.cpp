/*
 * Swaps a visible body for a burst of short-lived fragments. The explosion gives them their place,
 * a quarter of the body's scale, a random velocity and a spin, and schedules their removal; after
 * that each fragment moves itself frame by frame.
 */
#include "platform/packages/mesh_explosion.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"

namespace packages {

int MeshExplosion::explode(engine::SceneObject& body) {
  // Hiding the body below makes this test stop a second explosion of the same body.
  if (!body.activeInHierarchy()) return 0;
  const glm::vec3 centre = body.transform().position();
  const glm::vec3 scale = body.transform().localScale();
  const std::string name = body.name();
  body.setActive(false);
  auto& random = world_.random();
  for (int i = 0; i < fragmentCount; ++i) {
    engine::SceneObject& piece = world_.createObject(name + " fragment");
    piece.transform().setPosition(centre);
    piece.transform().setLocalScale(scale * 0.25f);
    // Outwards in a random direction with an upward bias, so the pieces burst rather than drop.
    const float yaw = random.range(0.f, 6.2831853f);
    const float up = random.range(0.2f, 1.f);
    // Keeps the direction at unit length, so the speed stays within the chosen range: up = 0.6
    // gives flat = 0.8.
    const float flat = std::sqrt(1.f - up * up);
    const glm::vec3 dir{flat * std::cos(yaw), up, flat * std::sin(yaw)};
    auto& f = piece.add<Fragment>();
    f.velocity = dir * random.range(minSpeed, maxSpeed);
    f.spin = glm::vec3(random.range(-360.f, 360.f), random.range(-360.f, 360.f), random.range(-360.f, 360.f));
    world_.destroy(piece, lifetime);
  }
  return fragmentCount;
}

void Fragment::onFrame() {
  const float dt = world().time().deltaTime();
  // Velocity changes before position, so this frame's gravity already counts in the move. The turn
  // is multiplied on the left, which spins the piece about the world axes.
  velocity += gravity * dt;
  transform().setPosition(transform().position() + velocity * dt);
  const glm::quat turn = glm::quat(glm::radians(spin * dt));
  transform().setRotation(turn * transform().rotation());
}

}  // namespace packages
