/*
 * Directs shots, reloads and weapon switches to the held weapon or the equip area, and reports
 * each outcome to the game's hooks. The hooks are looked up once in the first frame; before that,
 * or if their component is destroyed, every action runs with its default behaviour.
 */
#include "platform/shooter/shooter_manager.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/shooter/equip.h"

namespace shooter {

Weapon* ShooterManager::currentWeapon() const {
  // A destroyed weapon empties this link, so the lookup falls back to the children by itself.
  if (Weapon* w = current_.get()) return w;
  return object().getInChildren<Weapon>();
}

std::string ShooterManager::currentWeaponName() const {
  const Weapon* w = currentWeapon();
  return w ? w->object().name() : std::string();
}

void ShooterManager::setCurrentWeapon(Weapon* weapon) {
  current_ = weapon;
}

Aim ShooterManager::aim() const {
  const engine::SceneObject* from = aimFrom.get();
  if (!from) {
    const Weapon* w = currentWeapon();
    // Without an aiming object or a held weapon, this object's own transform is used, so there is
    // always a valid aim.
    from = w ? &w->object() : &object();
  }
  return Aim{from->transform().position(), from->transform().forward()};
}

bool ShooterManager::shoot() {
  Weapon* w = currentWeapon();
  if (!w || !w->fire(aim(), &object().root())) return false;
  engine::Ref<Weapon> weapon(w);
  // Asked after firing, and only if the weapon survived its own shot.
  if (auto* h = hooks_.get(); h && weapon) h->onShot(*this, *weapon, weapon->hasUnloadedAmmo());
  return true;
}

void ShooterManager::reloadWeapon() {
  Weapon* w = currentWeapon();
  if (!w || !w->isActiveAndEnabled() || w->isReloading()) return;
  engine::Ref<Weapon> weapon(w);
  engine::Ref<ShooterManager> self(this);
  bool allowed = true;
  if (auto* h = hooks_.get()) allowed = h->allowReload(*this, *w);
  // A refusal skips just the start; the closing hook below still runs.
  if (allowed && weapon) weapon->startReload();
  if (!self) return;
  if (auto* h = hooks_.get()) h->afterReloadRequest(*this);
}

void ShooterManager::nextWeapon() {
  EquipArea* area = equipArea.get();
  if (!area) area = object().get<EquipArea>();
  if (!area) area = world().findObjectOfType<EquipArea>();
  // With no area, or no slot to switch to, the hook stays silent.
  if (!area || !area->equipNext()) return;
  if (auto* h = hooks_.get()) h->afterWeaponSwitch(*this);
}

void ShooterManager::onFirstFrame() {
  hooks_.resolve(world());
}

void ShooterManager::describe(engine::Describe<ShooterManager>& d) {
  d.op("ReloadWeapon", &ShooterManager::reloadWeapon);
  d.op("NextWeapon", &ShooterManager::nextWeapon);
  d.field("alwaysAim", &ShooterManager::alwaysAim);
  d.field("aimFrom", &ShooterManager::aimFrom);
}

}  // namespace shooter
