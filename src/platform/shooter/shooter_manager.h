#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/shooter/hooks.h"
#include "platform/shooter/weapon.h"

namespace shooter {

class EquipArea;

// The player's arms: which weapon is held, shooting it, reload requests, switching to the next weapon
// and the aiming state. Sits on the player's root object.
class ShooterManager : public engine::Component {
 public:
  static constexpr std::string_view kType = "ShooterManager";

  // The aiming view stays on whatever the aim control says.
  bool alwaysAim = false;
  // Shots start here and follow its forward axis (the camera); empty: the held weapon's own transform.
  engine::Ref<engine::SceneObject> aimFrom;
  // Empty: the area on this object, else the scene's.
  engine::Ref<EquipArea> equipArea;

  // The held weapon: the one equipped last, else the first active weapon under this object.
  Weapon* currentWeapon() const;
  // Its object name; empty when none is held.
  std::string currentWeaponName() const;
  void setCurrentWeapon(Weapon* weapon);

  // One shot of the held weapon; false when nothing was fired.
  bool shoot();
  // The reload request: ignored while no active weapon is held or a reload runs; otherwise the hooks
  // may refuse it, the weapon starts its reload if it can, and the hooks hear of the end.
  void reloadWeapon();
  // Switches to the next valid equip slot.
  void nextWeapon();

  bool isAiming() const { return alwaysAim || aimHeld_; }
  void setAimHeld(bool held) { aimHeld_ = held; }
  Aim aim() const;

  static void describe(engine::Describe<ShooterManager>& d);

 protected:
  void onFirstFrame() override;

 private:
  HookLink<WeaponHooks> hooks_;
  engine::Ref<Weapon> current_;
  bool aimHeld_ = false;
};

}  // namespace shooter
