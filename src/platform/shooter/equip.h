#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/shooter/hooks.h"

namespace shooter {

class ShooterManager;
class Weapon;

// One gun the player may carry. Only a valid slot can be equipped (the game marks which guns are owned).
class EquipSlot : public engine::Component {
 public:
  static constexpr std::string_view kType = "EquipSlot";

  engine::Ref<Weapon> weapon;
  bool valid = true;

  static void describe(engine::Describe<EquipSlot>& d);
};

// The player's slots in order. Equipping a slot shows its weapon, hides the weapons of the other slots
// and makes it the shooter manager's current weapon. On its first frame the area equips the slot the
// hooks name, else `startSlot`; when that slot cannot be equipped it says so and takes the first valid
// slot, so the player always holds a gun when one can be held.
class EquipArea : public engine::Component {
 public:
  static constexpr std::string_view kType = "EquipArea";

  std::vector<engine::Ref<EquipSlot>> slots;
  int startSlot = 0;
  // Empty: the manager on this object or its parents, else the scene's.
  engine::Ref<ShooterManager> manager;

  // Equips slot `index`; false (with a log line) when there is no such slot, it is not valid or it holds
  // no weapon.
  bool equip(int index);
  // Equips the next valid slot after the current one, wrapping round; false when there is none other.
  bool equipNext();
  // The slot equipped last; -1 before any.
  int currentSlot() const { return current_; }

  static void describe(engine::Describe<EquipArea>& d);

 protected:
  void onFirstFrame() override;

 private:
  void equipSlot(int index) { equip(index); }
  bool canEquip(int index) const;
  ShooterManager* findManager();

  HookLink<WeaponHooks> hooks_;
  int current_ = -1;
};

}  // namespace shooter
