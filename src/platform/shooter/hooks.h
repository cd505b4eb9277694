#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/world.h"

namespace engine {
class Collider;
struct RaycastHit;
}  // namespace engine

namespace shooter {

class CameraLook;
class EquipArea;
class Projectile;
class ShooterInput;
class ShooterManager;
class Weapon;

// What a game adds to the weapon system at its fixed moments. The game implements it on one of its
// components (the level controller); each shooter component picks up the first active component that
// implements it when its own first frame runs. Every method has the weapon system's own behaviour as its
// default, so a game overrides only the moments it cares about, and with no hooks at all the weapon
// system is a plain shooter.
class WeaponHooks {
 public:
  virtual ~WeaponHooks() = default;

  // A pending primary shot of the player is about to leave the held weapon (loaded, fire rate ready);
  // false drops the shot.
  virtual bool allowPrimaryShot(ShooterManager& /*manager*/, Weapon& /*weapon*/) { return true; }
  // Right after that primary shot was fired.
  virtual void afterPrimaryShot(ShooterManager& /*manager*/, Weapon& /*weapon*/) {}
  // After every shot of the shooter manager; `hasUnloadedAmmo` tells whether the weapon's reserve still
  // holds ammunition (always true for unlimited ammunition).
  virtual void onShot(ShooterManager& /*manager*/, Weapon& /*weapon*/, bool /*hasUnloadedAmmo*/) {}

  // An empty weapon that reloads by itself, with no reload running and something to load, is about to
  // start its reload; false leaves it empty (it asks again next frame).
  virtual bool allowAutoReload(Weapon& /*weapon*/) { return true; }
  // A reload request the weapon system did not ignore (the held weapon is active and not reloading);
  // false starts no reload. The weapon system's own rule (a full clip or nothing to load starts none)
  // applies after it.
  virtual bool allowReload(ShooterManager& /*manager*/, Weapon& /*weapon*/) { return true; }
  // The end of every reload request that was not ignored, whether a reload started or not.
  virtual void afterReloadRequest(ShooterManager& /*manager*/) {}
  // A refill step of a running reload needs `need` units (1 for a weapon that reloads one unit at a time,
  // else the empty part of the clip). Answer the units to load, taken from the weapon's counter without
  // the counter's limit, or nothing for the normal refill (the need, limited by the counter unless the
  // weapon's ammunition is unlimited). Answers are kept between 0 and the need.
  virtual std::optional<int> refillAmount(Weapon& /*weapon*/, int /*need*/) { return std::nullopt; }
  // After each refill step.
  virtual void afterRefill(Weapon& /*weapon*/) {}
  // A reload ran to its end (not when it was cut short by switching the weapon away).
  virtual void onReloadFinished(Weapon& /*weapon*/) {}

  // The reload control was pressed; false makes no reload request (the game explains why itself).
  virtual bool onReloadControl(ShooterInput& /*input*/) { return true; }
  // The player switched to the next weapon.
  virtual void afterWeaponSwitch(ShooterManager& /*manager*/) {}
  // The equip area's first frame: the slot to equip, or nothing for the area's own start slot.
  virtual std::optional<int> startSlot(EquipArea& /*area*/) { return std::nullopt; }
  // Added to the camera's base look speed on each axis (x: turning, y: looking up and down) at every turn.
  virtual glm::vec2 lookSpeedAddition(CameraLook& /*look*/) { return glm::vec2(0.f); }
};

// The game's step for a projectile striking a collider. The projectile calls every component that
// implements it on the struck collider's object and on each of its parents up to the root (nearest
// first), once per collider and projectile, after its own cast-collider event and before its own damage.
class ProjectileHitHandler {
 public:
  virtual ~ProjectileHitHandler() = default;
  virtual void onProjectileHit(Projectile& projectile, engine::Collider& collider,
                               const engine::RaycastHit& hit) = 0;
};

// What a projectile's own damage reaches: the first component implementing it on the struck collider's
// object or its parents. The player character is one.
class Damageable {
 public:
  virtual ~Damageable() = default;
  virtual void applyDamage(float amount) = 0;
};

// A weak link to the component implementing interface I: empty once that component is destroyed.
template <typename I>
class HookLink {
 public:
  // Links the first active component of the running scene that implements I (none: stays empty).
  void resolve(const engine::World& world) {
    for (I* found : world.findObjectsOfBase<I>()) {
      set(found);
      return;
    }
    set(nullptr);
  }
  // Links `hooks`; it must be a component (or another engine::Tracked) so the link can tell when it goes.
  void set(I* hooks) {
    auto* tracked = dynamic_cast<engine::Tracked*>(hooks);
    hooks_ = tracked ? hooks : nullptr;
    life_ = tracked ? tracked->lifeToken() : std::weak_ptr<const char>();
  }
  I* get() const { return life_.expired() ? nullptr : hooks_; }

 private:
  I* hooks_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace shooter
