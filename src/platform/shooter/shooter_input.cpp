/*
 * Collects the player's controls into direct calls on the manager and look, plus one pending-shot
 * flag that is resolved at the end of the same frame. Buttons are read only while a device manager
 * exists, but the flag is processed regardless, so a shot queued by code still fires without one.
 * Hooks can destroy this component, which is why handles guard the steps after them.
 */
#include "platform/shooter/shooter_input.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/world.h"
#include "platform/shooter/camera_look.h"
#include "platform/shooter/input_device_manager.h"
#include "platform/shooter/shooter_manager.h"
#include "platform/shooter/touch_controls.h"
#include "platform/shooter/weapon.h"

namespace shooter {

ShooterManager* ShooterInput::findManager() {
  // The result is kept in the public link, so the search runs again only when that link is empty.
  if (!manager) {
    manager = object().get<ShooterManager>();
    if (!manager) manager = world().findObjectOfType<ShooterManager>();
  }
  return manager.get();
}

CameraLook* ShooterInput::findLook() {
  if (!look) {
    look = object().getInChildren<CameraLook>();
    if (!look) look = world().findObjectOfType<CameraLook>();
  }
  return look.get();
}

void ShooterInput::shoot() {
  pending_ = true;
}

void ShooterInput::reload() {
  engine::Ref<ShooterInput> self(this);
  // A refusal ends here, before the manager sees a request, so its own reload hooks are not called
  // either.
  if (auto* h = hooks_.get(); h && !h->onReloadControl(*this)) return;
  if (!self) return;
  if (ShooterManager* m = findManager()) m->reloadWeapon();
}

void ShooterInput::nextWeapon() {
  if (ShooterManager* m = findManager()) m->nextWeapon();
}

void ShooterInput::onFirstFrame() {
  hooks_.resolve(world());
  devices_ = world().findObjectOfType<InputDeviceManager>();
}

void ShooterInput::onFrame() {
  engine::Ref<ShooterInput> self(this);
  // The player's controls count only while the input-device manager lives (the level's end removes it).
  if (!devices_) devices_ = world().findObjectOfType<InputDeviceManager>();
  if (devices_) readControls();
  if (self) firePending();
}

void ShooterInput::readControls() {
  engine::Ref<ShooterInput> self(this);
  auto& controls = world().service<TouchControls>();
  ShooterManager* m = findManager();
  if (m) m->setAimHeld(controls.isDown(aimButton));
  if (CameraLook* l = findLook()) l->turn(controls.takeLook());

  const Weapon* held = m ? m->currentWeapon() : nullptr;
  const bool automatic = held && held->automatic;
  // A single-shot weapon needs a new press for each shot, while an automatic one queues another in
  // every frame the button is held.
  if (controls.wasPressed(fireButton) || (automatic && controls.isDown(fireButton))) pending_ = true;
  if (controls.wasPressed(reloadButton)) reload();
  // The reload above may have run a hook that destroyed this component, so the handle is tested
  // first.
  if (self && controls.wasPressed(nextWeaponButton)) nextWeapon();
}

void ShooterInput::firePending() {
  if (!pending_) return;
  ShooterManager* m = findManager();
  Weapon* w = m ? m->currentWeapon() : nullptr;
  if (!w) {
    pending_ = false;
    return;
  }
  // A shot waits only for the fire rate; one the weapon cannot fire at all is dropped.
  if (!w->readyToFire()) {
    // Keeps the shot only if the fire rate is the sole obstacle: a loaded, active weapon between
    // two shots retries next frame, but with 0 loaded or a reload running the shot is lost.
    if (!w->fireRateReady() && w->loaded > 0 && !w->isReloading() && w->isActiveAndEnabled()) return;
    pending_ = false;
    return;
  }
  // Cleared before the hooks run, so a shot queued from inside one survives to the next frame, and
  // a refused shot is not retried.
  pending_ = false;
  engine::Ref<ShooterManager> manager(m);
  engine::Ref<Weapon> weapon(w);
  if (auto* h = hooks_.get(); h && !h->allowPrimaryShot(*m, *w)) return;
  // The hook may have destroyed either object, and the closing hook must hear only of shots that
  // were really fired.
  if (!manager || !weapon || !manager->shoot()) return;
  if (auto* h = hooks_.get(); h && manager && weapon) h->afterPrimaryShot(*manager, *weapon);
}

void ShooterInput::describe(engine::Describe<ShooterInput>& d) {
  d.op("Shoot", &ShooterInput::shoot);
  d.op("Reload", &ShooterInput::reload);
  d.op("NextWeapon", &ShooterInput::nextWeapon);
  d.field("fireButton", &ShooterInput::fireButton);
  d.field("reloadButton", &ShooterInput::reloadButton);
  d.field("nextWeaponButton", &ShooterInput::nextWeaponButton);
  d.field("hasPendingShot", &ShooterInput::pending_);
}

}  // namespace shooter
