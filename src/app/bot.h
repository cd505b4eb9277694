#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/bot_input.h"
#include "platform/engine.h"

class LevelController;

namespace app {

class Driver;

// How the bot plays.
struct BotOptions {
  int levels = 3;            // levels to play on each map (a failed level is played again and counts)
  std::string map = "city";  // city | desert | both (the city's levels, then the desert's)
  // 1: a sharp, quick player; 0: wide aim and slow reactions.
  double skill = 0.8;
  // Chance that the bot takes the double reward of a won level through a video.
  double doubleRewardChance = 0.5;
  // Game seconds after which the bot gives a level up (counted as failed).
  double giveUpSeconds = 600.0;
};

enum Supply { kBullets = 0, kRockets = 1, kHealth = 2 };

// What one level played by the bot came to.
struct LevelOutcome {
  std::string map;
  int level = 0;  // 0-based, as stored
  bool won = false;
  double seconds = 0.0;  // game time from the level's start to its end
  int kills = 0;
  int headShots = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;  // after the level's rewards were paid
  int coinsSpent = 0;  // on supplies during the level, and on a gun on the way to it
  int videos = 0;      // rewarded videos the bot asked for
  std::string gun;     // the gun in hand at the end
  // Supplies the bot went for when short (bullets, rockets, health packs), and how many of those times
  // its coins could not pay.
  std::array<int, 3> wanted{};
  std::array<int, 3> unpaid{};

  // "city level 1: won in 42.5 s, kills 3, head shots 1, coins 0 -> 2100"
  std::string line() const;
};

// Plays the game headless through the same screens and buttons a person uses: the privacy notice, the
// menu, the level selection and fight, the level itself (aiming at the nearest zombie it can see through
// the player's camera, firing, reloading, buying or watching for supplies when short, healing) and the
// reward screen, then the next level. It gives the game nothing but player inputs (PlayerInput).
class Bot {
 public:
  Bot(engine::World& world, Driver& driver, BotOptions options, uint64_t seed);

  // Records every input the bot gives into `lines` ("<frame> <input>").
  void recordInto(std::vector<std::string>* lines) { input_.recordInto(lines); }

  // Plays options.levels levels; `onLevel` hears of each as it ends. Answers false (with the reason)
  // when the game stopped answering the way a player expects (a screen without its buttons).
  bool play(const std::function<void(const LevelOutcome&)>& onLevel, std::string& why);
  // Daily rewards the bot claimed on its way through the menu.
  int dailyClaims() const { return dailyClaims_; }

 private:
  // One level from the level scene's first frame to its end panel; answers the outcome.
  LevelOutcome playLevel(LevelController& level);
  // Reaches a level scene of `map` (1 city, 2 desert) from wherever the game is, the way a player would:
  // through the notice, the menu, the map's level selection (the next level it offers) and fight.
  bool reachLevel(int map, std::string& why);
  // One look at the screen outside a level: presses what a player would press next. False when there is
  // nothing to press (the game is loading or counting down).
  bool menuStep(int map);
  // On the weapon screen, selects the best gun the bot owns or can buy (buying it); from the hub, opens
  // that screen. False when neither is shown.
  bool shopForGun();
  // Whether the coins now pay for a gun better than the one in hand, by the prices the weapon screen
  // showed last.
  bool betterGunAffordable() const;
  // The shown, pressable button whose click runs `op` of a `type` component (with `arg` when given).
  const engine::ui::Button* buttonFor(std::string_view type, std::string_view op,
                                      std::optional<int> arg = std::nullopt) const;
  bool press(std::string_view type, std::string_view op, std::optional<int> arg = std::nullopt);
  void takeReward(LevelController& level, LevelOutcome& outcome);
  // On to the next level (a won one), the same again (a lost one), or to the menu.
  void leaveLevel(LevelController& level, bool won, bool toMenu);

  // One frame of fighting.
  void fight(LevelController& level, LevelOutcome& outcome);
  void restock(LevelController& level, LevelOutcome& outcome);
  // Opens an offer, pays with coins when it can, else asks for a video.
  void buy(Supply supply, const std::string& offer, const std::string& panel, LevelOutcome& outcome);
  void walkTowards(LevelController& level, glm::vec3 goal);
  // Frames pass, the bot watching.
  void wait(double seconds);
  bool shown(std::string_view path) const;

  engine::World& world_;
  Driver& driver_;
  PlayerInput input_;
  BotOptions options_;
  std::mt19937_64 random_;
  // The aim of the moment: the zombie, the aim error as an offset at its distance, and when it may fire.
  engine::Ref<engine::Component> target_;
  glm::vec3 aimError_{0.f};
  double fireAt_ = 0.0;
  double nextErrorAt_ = 0.0;
  double lastSeen_ = 0.0;
  double lastRestock_ = -100.0;
  int dailyClaims_ = 0;
  bool armed_ = false;          // the gun chosen on this way through the menu
  std::vector<int> gunPrices_;  // as the weapon screen's list showed them; -1 unread
  int gunInHand_ = 0;
  int gunCoins_ = 0;  // paid for guns since the last level began
};

}  // namespace app
