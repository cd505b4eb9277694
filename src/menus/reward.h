#pragma once

#include <string>

// One day of the daily reward cycle as the card shows it: the amount and its unit, and the picture. The
// supply fields describe the day for designers; the grant itself comes from the window's table.
struct Reward {
  std::string unit;
  int reward = 0;
  std::string bullets;
  int bulletsReward = 0;
  std::string rockets;
  int rocketsReward = 0;
  std::string healthKit;
  int healthKitReward = 0;
  std::string sprite;
};
