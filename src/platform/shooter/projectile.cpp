/*
 * Moves a projectile frame by frame and sweeps a ray over the stretch just covered, striking what
 * it meets in order of distance. The list of struck colliders is shared by the whole flight: it
 * prevents repeated strikes, and its tail tells the landing step what was hit in the final frame.
 * Strikes run game code that may destroy the collider, its parents or the projectile itself, so
 * the code holds handles and tests them after each call before touching members again.
 */
#include "platform/shooter/projectile.h"

#include <algorithm>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"

namespace shooter {

namespace {

bool isUnder(const engine::SceneObject& object, const engine::SceneObject& root) {
  for (const engine::SceneObject* o = &object; o; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

}  // namespace

// Walks up from the struck object, so a collider anywhere below the projectile or the shooter is
// skipped, not just one on the object itself. An empty shooter link excludes nothing further.
bool Projectile::ignores(const engine::Collider& collider) const {
  const engine::SceneObject& struck = collider.object();
  if (isUnder(struck, object())) return true;
  const engine::SceneObject* shooter = ignoreRoot.get();
  return shooter && isUnder(struck, *shooter);
}

bool Projectile::alreadyStruck(const engine::Collider& collider) const {
  return std::any_of(struck_.begin(), struck_.end(),
                     [&](const engine::Ref<engine::Collider>& c) { return c.get() == &collider; });
}

bool Projectile::strike(engine::Collider& collider, const engine::RaycastHit& hit) {
  engine::Ref<engine::Collider> target(collider);
  engine::Ref<Projectile> self(this);
  // Recorded before any callback runs, so the collider counts as struck whatever the handlers do.
  struck_.push_back(target);
  // Read now because the collider may be gone after the handlers, and the caller still has to know
  // whether it blocks the flight.
  const bool solid = !collider.isTrigger;

  if (onCastCollider) onCastCollider(*this, collider, hit);

  // The game's hit step: handlers on the struck object and its parents, nearest first. Each handler may
  // remove what was struck (or this projectile), so every step checks that both are still there.
  std::vector<engine::Ref<engine::SceneObject>> chain;
  // The parents are collected up front, since a handler may change or destroy the hierarchy while
  // it is being walked.
  for (engine::SceneObject* o = &collider.object(); o; o = o->parent()) chain.emplace_back(o);
  for (auto& link : chain) {
    engine::SceneObject* o = link.get();
    if (!o || !self || !target) break;
    // Handlers are gathered into handles before the first is called, so a handler that adds or
    // removes components cannot disturb the loop over the object's list.
    std::vector<engine::Ref<engine::Component>> handlers;
    for (const auto& c : o->components()) {
      if (dynamic_cast<ProjectileHitHandler*>(c.get())) handlers.emplace_back(c.get());
    }
    for (auto& h : handlers) {
      engine::Component* c = h.get();
      if (!c || !self || !target) break;
      dynamic_cast<ProjectileHitHandler&>(*c).onProjectileHit(*this, *target, hit);
    }
  }
  // The caller tests its own handle before using this result, so the value only ends the call.
  if (!self) return true;
  // With the struck collider gone there is nobody left to damage, but a solid one still stops the
  // projectile.
  if (!target) return solid;

  for (engine::SceneObject* o = &target->object(); o; o = o->parent()) {
    Damageable* d = o->get<Damageable>();
    if (!d) continue;
    d->applyDamage(damage);
    // Only the nearest receiver takes the damage; one higher up the hierarchy gets none.
    break;
  }
  return solid;
}

void Projectile::touchOnLanding(size_t from) {
  // The projectile is gone before the next contacts phase, so what it struck on its last stretch would
  // never touch its trigger; each struck collider reaches its own components' trigger steps now.
  const engine::Collider* trigger = object().get<engine::Collider>();
  if (!trigger || !trigger->isTrigger) return;
  // Copies the tail of the list from this frame's first strike. With 3 entries before the frame
  // and 5 now, entries 3 and 4 are delivered.
  std::vector<engine::Ref<engine::Collider>> landed(struck_.begin() + static_cast<std::ptrdiff_t>(from),
                                                    struck_.end());
  std::vector<engine::Ref<engine::Component>> own;
  for (const auto& c : object().components()) own.emplace_back(c.get());
  engine::Ref<Projectile> self(this);
  for (auto& collider : landed) {
    for (auto& component : own) {
      if (!self) return;
      engine::Component* c = component.get();
      engine::Collider* other = collider.get();
      if (c && other) engine::deliverTriggerEnter(*c, *other);
    }
  }
}

void Projectile::stop() {
  if (stopped_) return;
  stopped_ = true;
  world().destroy(object());
}

void Projectile::onFirstFrame() {
  previous_ = transform().position();
  const float length = glm::length(direction);
  // A direction of zero length cannot be normalized, so the object's forward axis replaces it.
  direction = length > 0.f ? direction / length : transform().forward();
}

void Projectile::onFrame() {
  if (stopped_) return;
  const float dt = world().time().deltaTime();
  if (speed > 0.f && dt > 0.f) {
    // Cuts the last step to the remaining range: at speed 300 and a frame of 0.02 s the step is 6,
    // but with 997 of 1000 travelled it is 3.
    const float stepLength = std::min(speed * dt, std::max(maxDistance - travelled_, 0.f));
    transform().setPosition(transform().position() + direction * stepLength);
  }
  const glm::vec3 current = transform().position();
  // Measured from the stored position rather than from the step, so movement applied by other code
  // is swept as well.
  const glm::vec3 path = current - previous_;
  const float length = glm::length(path);
  // Without movement there is no ray to cast, and the division by the length below would be by
  // zero.
  if (length <= 0.f) return;

  engine::Ref<Projectile> self(this);
  const auto hits =
      world().service<engine::Physics>().raycastAll(engine::Ray{previous_, path / length}, length);
  // The hits are nearest first; handlers may remove colliders further along, so each is looked at
  // through a handle.
  std::vector<std::pair<engine::Ref<engine::Collider>, engine::RaycastHit>> pending;
  pending.reserve(hits.size());
  for (const auto& hit : hits) pending.emplace_back(hit.collider, hit);
  // Marks where this frame's strikes begin in the list, for the landing step.
  const size_t struckBefore = struck_.size();
  for (auto& [ref, hit] : pending) {
    engine::Collider* c = ref.get();
    if (!c || ignores(*c) || alreadyStruck(*c)) continue;
    const bool stops = strike(*c, hit);
    if (!self) return;
    if (stops) {
      // Pulled back to the point of impact, so the trigger steps see the projectile there and not
      // at the end of its full step. Hits further along are dropped.
      transform().setPosition(hit.point);
      travelled_ += hit.distance;
      touchOnLanding(struckBefore);
      if (self) stop();
      return;
    }
  }
  travelled_ += length;
  previous_ = current;
  if (travelled_ >= maxDistance) stop();
}

void Projectile::describe(engine::Describe<Projectile>& d) {
  d.field("speed", &Projectile::speed);
  d.field("damage", &Projectile::damage);
  d.field("isRocketLauncher", &Projectile::isRocketLauncher);
  d.field("travelled", &Projectile::travelled_, engine::ReadOnly);
}

}  // namespace shooter
