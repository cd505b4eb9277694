#pragma once

#include <string>

namespace engine {
class World;
}

// The screens that a completed rewarded video pays, as the reward dispatch reaches them: each screen
// class implements its interface, and the dispatch calls the live one in the running scene. The
// advertising code so knows no screen class, and the screens depend on it, not the other way round.

// The weapon screen.
class GunVideoScreen {
 public:
  // Once per completed video the screen asked for.
  virtual void OnVideoComplete() = 0;

 protected:
  ~GunVideoScreen() = default;
};

// The supply shop.
class PackVideoScreen {
 public:
  // One completed video towards pack `index` (0 to 2) of the family.
  virtual void OnPurchasedBullets_VideoComplete(int index) = 0;
  virtual void OnPurchasedRockets_VideoComplete(int index) = 0;
  virtual void OnPurchasedHealth_VideoComplete(int index) = 0;

 protected:
  ~PackVideoScreen() = default;
};

// The level controller of either map.
class LevelRewardScreen {
 public:
  // Refresh the health-pack counter, the bullet and rocket reserve displays.
  virtual void HealthPacks() = 0;
  virtual void ShowTotalBullets() = 0;
  virtual void ShowTotalRockets() = 0;
  // The level's reward pop-up with `description`.
  virtual void ShowRewardeAdded(std::string description) = 0;

 protected:
  ~LevelRewardScreen() = default;
};

// The level-complete screen.
class DoubleRewardScreen {
 public:
  // The video asked for to double the level's reward has been watched.
  virtual void DoubleYourReward() = 0;

 protected:
  ~DoubleRewardScreen() = default;
};

// The level controller of the map the stored "mode" names (1: the city's "GamePlayController", any other
// value: the desert's "GamePlay_Desert"), active in the running scene; nullptr outside that map's level.
LevelRewardScreen* levelOfPlayedMap(engine::World& world);
