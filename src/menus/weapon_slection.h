#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ads/reward_dispatch_screens.h"
#include "platform/engine.h"

class MainMenuManager;

// The main menu's weapon panel: shows one gun at a time with its four property bars, whether it is owned,
// and lets the player buy it with coins, earn it with a number of rewarded videos, or select an owned gun
// for play. The gun lists are the level's weapon system's guns in the same order, so the gun selected
// here ("CurrentGun") is the one a level equips. Gun 0 is always owned.
class WeaponSlection : public engine::Component, public GunVideoScreen {
 public:
  static constexpr std::string_view kType = "WeaponSlection";

  // Bar values of one gun, fill amounts 0..1.
  struct GunProperties {
    std::string GunName;
    float Range = 0.6f;
    float Damge = 0.6f;
    float Mag = 0.6f;
    float Recoil = 0.6f;
  };

  engine::Ref<engine::ui::Image> rangeFiller;
  engine::Ref<engine::ui::Image> damageFiller;
  engine::Ref<engine::ui::Image> magFiller;
  engine::Ref<engine::ui::Image> recoilFiller;
  std::vector<GunProperties> gunProperties;
  std::vector<engine::Ref<engine::SceneObject>> allWeapons;
  std::vector<int32_t> weaponPrice;
  engine::Ref<engine::SceneObject> lockImage;
  engine::Ref<engine::SceneObject> buyBtn;
  engine::Ref<engine::SceneObject> SelectBtn;
  engine::Ref<engine::SceneObject> notEnoughCash;
  engine::Ref<engine::SceneObject> watchVideoBtn;
  engine::Ref<engine::ui::Label> totalCashtext;
  engine::Ref<engine::ui::Label> totalBulletsText;
  engine::Ref<engine::ui::Label> totalhealthPacktext;
  engine::Ref<MainMenuManager> menuManager;
  std::vector<int32_t> videoPrice;
  engine::Ref<engine::ui::Label> videoCountTotal;
  engine::Ref<engine::ui::Label> videoCountwatched;
  std::vector<engine::Ref<engine::SceneObject>> highlight;
  int32_t GunIndex = 0;

  // The gun buttons: shows gun `index` with its bars, frame, buttons and video counts.
  void ShowGun(int index);
  void ShowProperties(int index);
  void ShowHighLight(int index);
  void CheckGunPurchased_Or_Not(int index);
  void CheckWatchedVideos();
  void ShowCash();
  void ShowBullets();
  // The buy button: the shown gun for its coin price, or the not-enough-coins panel.
  void PurchasedGun();
  // The watch-video button: asks for a rewarded video towards the shown gun.
  void Purchased_onVideo();
  // The reward dispatch, once per completed video this screen asked for: counts it towards the gun it
  // was asked for, which becomes owned once its count reaches the gun's video price.
  void OnVideoComplete() override;
  // The select button: the shown gun is the one levels equip.
  void SelectGun();

  static void describe(engine::Describe<WeaponSlection>& d);

 protected:
  void onActivate() override;

 private:
  // The number of guns every list has an entry for.
  size_t gunCount() const;
  // Whether `index` names a gun; an error line naming `use` when it does not.
  bool isGun(int index, std::string_view use);
  // Videos watched towards gun `gun`; a negative count (a damaged profile) reads as none, with an error
  // line.
  int watchedVideos(int gun);
};
