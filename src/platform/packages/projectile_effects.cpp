/*
 * Launches a projectile and a muzzle flash from one spawn pose, then passes the shot on to the
 * camera shakers. Firing only sets the projectile's velocity and schedules the removals; the mover
 * on the projectile carries it along from frame to frame. Either template may be empty, and the
 * shot still counts.
 */
#include "platform/packages/projectile_effects.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"

namespace packages {

void ProjectileEffect::fire() {
  engine::SceneObject& from = spawnPoint ? *spawnPoint : object();
  const glm::vec3 position = from.transform().position();
  const glm::quat rotation = from.transform().rotation();
  if (projectile) {
    engine::SceneObject& shot = world().instantiate(projectile, position, rotation);
    // A template that brings its own mover keeps it, so the object is not moved twice a frame; its
    // velocity is overwritten.
    EffectMover* mover = shot.get<EffectMover>();
    if (!mover) mover = &shot.add<EffectMover>();
    mover->velocity = from.transform().forward() * speed;
    world().destroy(shot, lifetime);
  }
  if (muzzleFlash) {
    engine::SceneObject& flash = world().instantiate(muzzleFlash, position, rotation);
    world().destroy(flash, flashLifetime);
  }
  ++fired_;
  if (!cameraShake) return;
  // Collected first: a shaker may change the scene while it shakes.
  std::vector<engine::Ref<engine::Component>> shakers;
  for (CameraShaker* s : world().findObjectsOfBase<CameraShaker>()) {
    if (auto* c = dynamic_cast<engine::Component*>(s)) shakers.emplace_back(c);
  }
  // The references are checked again here because an earlier shaker may have destroyed a later
  // one. The cast back succeeds because only objects found as CameraShaker were collected.
  for (auto& ref : shakers) {
    if (engine::Component* c = ref.get()) dynamic_cast<CameraShaker&>(*c).shakeCamera();
  }
}

void ProjectileEffect::describe(engine::Describe<ProjectileEffect>& d) {
  d.op("Fire", &ProjectileEffect::fire);
  d.field("speed", &ProjectileEffect::speed);
  d.field("lifetime", &ProjectileEffect::lifetime);
  d.field("cameraShake", &ProjectileEffect::cameraShake);
  d.field("fired", &ProjectileEffect::fired_, engine::ReadOnly);
}

void EffectMover::onFrame() {
  transform().setPosition(transform().position() + velocity * world().time().deltaTime());
}

}  // namespace packages
