#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/shooter/hooks.h"

namespace shooter {

class CameraLook;
class InputDeviceManager;
class ShooterManager;

// Turns the player's controls into actions. Each frame, while an input-device manager is in the scene,
// it reads the touch-control buttons (fire, aim, reload, next weapon) and the look motion; then it fires
// the pending primary shot as soon as the held weapon's fire rate allows it. `shoot()` queues a shot the
// way the fire control does (one pending shot at most); a shot the weapon cannot fire (empty, reloading,
// no weapon) or the hooks refuse is dropped.
class ShooterInput : public engine::Component {
 public:
  static constexpr std::string_view kType = "ShooterInput";

  std::string fireButton = "Fire";
  std::string aimButton = "Aim";
  std::string reloadButton = "LB";
  std::string nextWeaponButton = "NextWeapon";
  // Empty: the manager on this object, else the scene's.
  engine::Ref<ShooterManager> manager;
  // Empty: the first one under this object, else the scene's.
  engine::Ref<CameraLook> look;

  void shoot();
  // The reload control: the hooks may turn it down, else a reload request to the manager.
  void reload();
  void nextWeapon();
  bool hasPendingShot() const { return pending_; }

  static void describe(engine::Describe<ShooterInput>& d);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  ShooterManager* findManager();
  CameraLook* findLook();
  void readControls();
  void firePending();

  HookLink<WeaponHooks> hooks_;
  engine::Ref<InputDeviceManager> devices_;
  bool pending_ = false;
};

}  // namespace shooter
