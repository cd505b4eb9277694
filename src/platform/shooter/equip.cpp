/*
 * Chooses which of the carried weapons is shown and tells the shooter manager about it. The
 * start-up choice and the step to the next slot both go through the same equip call, so the
 * visible weapon, the current index and the manager change together. A refused request returns
 * before anything is changed.
 */
#include "platform/shooter/equip.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/world.h"
#include "platform/shooter/shooter_manager.h"
#include "platform/shooter/weapon.h"

namespace shooter {

void EquipSlot::describe(engine::Describe<EquipSlot>& d) {
  d.field("weapon", &EquipSlot::weapon);
  d.field("valid", &EquipSlot::valid);
}

bool EquipArea::canEquip(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return false;
  const EquipSlot* slot = slots[static_cast<size_t>(index)].get();
  return slot && slot->valid && slot->weapon;
}

// The nearest manager up the hierarchy wins over a scene-wide search. The result is not stored, so
// the search runs again on the next equip while `manager` is empty.
ShooterManager* EquipArea::findManager() {
  if (manager) return manager.get();
  for (engine::SceneObject* o = &object(); o; o = o->parent()) {
    if (auto* m = o->get<ShooterManager>()) return m;
  }
  return world().findObjectOfType<ShooterManager>();
}

bool EquipArea::equip(int index) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) {
    log().errorf("EquipArea: no slot {} (there are {})", index, slots.size());
    return false;
  }
  if (!canEquip(index)) {
    log().warningf("EquipArea: slot {} cannot be equipped", index);
    return false;
  }
  Weapon* chosen = slots[static_cast<size_t>(index)]->weapon.get();
  for (const auto& slot : slots) {
    // Slots may share a weapon; skipping those that hold the chosen one avoids switching it off
    // and on again.
    if (!slot || !slot->weapon || slot->weapon.get() == chosen) continue;
    slot->weapon->object().setActive(false);
  }
  chosen->object().setActive(true);
  current_ = index;
  if (ShooterManager* m = findManager()) m->setCurrentWeapon(chosen);
  return true;
}

bool EquipArea::equipNext() {
  const int n = static_cast<int>(slots.size());
  for (int step = 1; step <= n; ++step) {
    // With three slots and slot 2 current, step 1 gives 0. Before any equip, current_ is -1 and
    // the search starts at slot 0. The last step comes back to the current slot, which is passed
    // over, and an empty list never reaches the modulo.
    const int index = ((current_ + step) % n + n) % n;
    if (index != current_ && canEquip(index)) return equip(index);
  }
  return false;
}

void EquipArea::onFirstFrame() {
  hooks_.resolve(world());
  int wanted = startSlot;
  if (auto* h = hooks_.get()) {
    // A slot named by the hooks replaces `startSlot` but must pass the same check.
    if (auto slot = h->startSlot(*this)) wanted = *slot;
  }
  if (canEquip(wanted)) {
    equip(wanted);
    return;
  }
  log().errorf("EquipArea: the start slot {} cannot be equipped; taking the first valid slot", wanted);
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    if (canEquip(i)) {
      equip(i);
      return;
    }
  }
  log().error("EquipArea: no valid slot holds a weapon");
}

void EquipArea::describe(engine::Describe<EquipArea>& d) {
  d.op("Equip", &EquipArea::equipSlot);
  d.op("EquipNext", &EquipArea::equipNext);
  d.field("slots", &EquipArea::slots);
  d.field("startSlot", &EquipArea::startSlot);
  d.field("currentSlot", &EquipArea::current_, engine::ReadOnly);
}

}  // namespace shooter
