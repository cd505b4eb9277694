#pragma once

#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/menu_shop.h"
#include "content/menu_weapons.h"
#include "content/scenes.h"
#include "level/level_scenario.h"
#include "menus/shop.h"
#include "menus/sound_manager.h"
#include "menus/weapon_slection.h"

namespace menu_testing {

// Guns of the weapon screen's tests: free, 300 coins or 3 videos, 1500 coins or 1 video.
inline std::vector<content::GunInfo> testGuns() {
  std::vector<content::GunInfo> guns(3);
  guns[0].name = "vPistol";
  guns[0].title = "Pistol";
  guns[1].name = "vUzi";
  guns[1].title = "Uzi";
  guns[1].price = 300;
  guns[1].videos = 3;
  guns[1].rangeBar = 0.25f;
  guns[2].name = "vAK47";
  guns[2].title = "AK-47";
  guns[2].price = 1500;
  guns[2].videos = 1;
  return guns;
}

// Packs of the shop's tests: pack 1 of each family for one video, pack 2 for two, pack 3 for three.
inline content::ShopData testShop() {
  content::ShopData data;
  data.bullets = {{100, 50, 1}, {300, 150, 2}, {600, 400, 3}};
  data.rockets = {{200, 3, 1}, {500, 8, 2}, {900, 20, 3}};
  data.healthPacks = {{150, 1, 1}, {400, 3, 2}, {800, 6, 3}};
  return data;
}

// A scene of the weapon and shop panels alone, both hidden, in a world with every scene of the game.
class MenuScreens : public level_testing::LevelScenario {
 protected:
  static constexpr int kScene = 90;

  // Builds the panels' scene (again after restart()) and loads it; no frame has run yet.
  void openScene(std::vector<content::GunInfo> guns = testGuns(), content::ShopData shop = testShop()) {
    world->scenes().add(kScene, "MenuScreens", [guns, shop](engine::World& w) {
      content::addSharedComponents(w);
      engine::SceneObject& canvas = content::addCanvas(w);
      engine::SceneObject& weapons =
          content::addUi(canvas, "WeaponPanel", {0.5f, 0.5f}, {0.f, 0.f}, engine::ui::Rect::kCanvas);
      content::addWeaponScreen(weapons, guns);
      weapons.setActive(false);
      engine::SceneObject& shopPanel =
          content::addUi(canvas, "ShopPanel", {0.5f, 0.5f}, {0.f, 0.f}, engine::ui::Rect::kCanvas);
      content::addShopScreen(shopPanel, shop);
      shopPanel.setActive(false);
    });
    run("net online");
    run("load " + std::to_string(kScene));
    run("step 1");
  }

  std::string text(const std::string& path) { return run("text " + path); }
  bool active(const std::string& path) { return run("active " + path) == "1"; }
  int stored(const std::string& key, int def = -1) {
    return number("get int " + key + " " + std::to_string(def));
  }
  void set(const std::string& key, int value) { run("set int " + key + " " + std::to_string(value)); }
  int clicks() {
    const SoundManager* sound = world->findShared<SoundManager>();
    return static_cast<int>(sound->audioSourceBtnClicks->oneShotCount(sound->btnClick));
  }
  // The ad networks have started: a video can be shown.
  void adsReady() { run("wait 1.5"); }
  // A video on screen is watched to its end (or as the viewer setting says) and its reward dispatched.
  void watch() { run("wait 6"); }
};

}  // namespace menu_testing
