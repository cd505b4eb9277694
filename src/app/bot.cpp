#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "app/driver.h"
#include "content/menu_scenes.h"
#include "level/level_controller.h"
#include "menus/avatar_selection.h"
#include "menus/daily_rewards_interface.h"
#include "menus/level_selection.h"
#include "menus/loading.h"
#include "menus/weapon_slection.h"
#include "platform/engine/core/parse.h"
#include "platform/shooter.h"
#include "profile/keys.h"
#include "zombies/npc_zombie_ai.h"

namespace app {

namespace keys = profile::keys;

namespace {

// The bot's view of its own skill: how far off its aim is and how long it takes to react.
struct Skill {
  float aimErrorDegrees;  // spread of the aim error, one standard deviation
  double reactionSeconds;
};

Skill skillOf(double skill) {
  const double s = std::clamp(skill, 0.0, 1.0);
  return {static_cast<float>(0.4 + 3.0 * (1.0 - s)), 0.12 + 0.6 * (1.0 - s)};
}

// Below this the bot takes a health pack when it has one.
constexpr float kLowHealth = 35.f;
// The longest a reward screen may take to show its way on: half a minute of frames.
constexpr int kRewardFrames = 1800;
// Walking pace when no zombie is in sight, metres a second.
constexpr float kWalkSpeed = 3.f;

bool alive(const NPC_Zombie_AI& zombie) {
  const engine::AnimationController* anim = zombie.animator.get();
  const engine::SceneObject* mesh = zombie.aiMesh.get();
  return anim && mesh && mesh->activeInHierarchy() && !anim->getBool("death");
}

// The part of the zombie a player aims at: the middle of its body.
std::optional<glm::vec3> aimPoint(const NPC_Zombie_AI& zombie) {
  const engine::SceneObject* mesh = zombie.aiMesh.get();
  const engine::SceneObject* body = mesh ? mesh->find("Body") : nullptr;
  if (!body) return std::nullopt;
  return body->transform().position();
}

bool within(const engine::SceneObject* object, const engine::SceneObject& root) {
  for (; object; object = object->parent()) {
    if (object == &root) return true;
  }
  return false;
}

}  // namespace

std::string LevelOutcome::line() const {
  return fmt::format("{} level {}: {} in {:.1f} s, kills {}, head shots {}, coins {} -> {}", map, level + 1,
                     won ? "won" : "lost", seconds, kills, headShots, coinsBefore, coinsAfter);
}

Bot::Bot(engine::World& world, Driver& driver, BotOptions options, uint64_t seed)
    : world_(world), driver_(driver), input_(world, driver), options_(std::move(options)), random_(seed) {}

bool Bot::shown(std::string_view path) const {
  const engine::SceneObject* object = world_.find(path);
  return object && object->activeInHierarchy();
}

void Bot::wait(double seconds) {
  world_.runFor(seconds);
}

bool Bot::play(const std::function<void(const LevelOutcome&)>& onLevel, std::string& why) {
  std::vector<int> maps;
  if (options_.map != "desert") maps.push_back(1);
  if (options_.map != "city") maps.push_back(2);
  for (size_t m = 0; m < maps.size(); ++m) {
    for (int played = 0; played < options_.levels; ++played) {
      if (!reachLevel(maps[m], why)) return false;
      LevelController* level = world_.findObjectOfType<GamePlayController>();
      if (!level) level = world_.findObjectOfType<GamePlay_Desert>();
      LevelOutcome outcome = playLevel(*level);
      if (outcome.won) takeReward(*level, outcome);
      outcome.coinsAfter = world_.prefs().getInt(keys::TotalCoins, 0);
      onLevel(outcome);
      const bool last = played + 1 == options_.levels;
      // Back to the menu at the end of a map, or to buy a better gun once the coins are there.
      if (!last || m + 1 < maps.size())
        leaveLevel(*level, outcome.won, last || (outcome.won && betterGunAffordable()));
    }
  }
  return true;
}

const engine::ui::Button* Bot::buttonFor(std::string_view type, std::string_view op,
                                         std::optional<int> arg) const {
  for (const engine::ui::Button* button : world_.findObjectsOfType<engine::ui::Button>()) {
    if (!button->interactable || !button->object().activeInHierarchy()) continue;
    for (const engine::ui::Listener& l : button->onClick.all()) {
      const engine::Component* target = l.target.get();
      if (!target || l.op != op || (!type.empty() && target->typeName() != type)) continue;
      const int* value = std::get_if<int>(&l.arg);
      if (!arg || (value && *value == *arg)) return button;
    }
  }
  return nullptr;
}

bool Bot::press(std::string_view type, std::string_view op, std::optional<int> arg) {
  const engine::ui::Button* button = buttonFor(type, op, arg);
  if (!button || !input_.tap(button->object().path())) return false;
  // A player's pace between presses.
  wait(0.3);
  return true;
}

bool Bot::menuStep(int map) {
  if (press("PrivacyPolicy", "Accept")) return true;
  if (const LoadingMenu* loading = world_.findObjectOfType<LoadingMenu>()) {
    const engine::ui::Button* go = loading->m_Button.get();
    const engine::ui::Label* text = loading->m_Text.get();
    if (go && text && text->text == "Tap to continue" && go->object().activeInHierarchy()) {
      return input_.tap(go->object().path());
    }
    return false;
  }
  if (const AvatarSelection* avatar = world_.findObjectOfType<AvatarSelection>()) {
    const engine::ui::TextInput* name = avatar->nameField.get();
    if (name && name->object().activeInHierarchy() && name->text().empty()) {
      input_.type(name->object().path(), "Bot");
    }
    if (press("AvatarSelection", "Apply")) return true;
  }
  if (const DailyRewardsInterface* daily = world_.findObjectOfType<DailyRewardsInterface>()) {
    // The daily reward's window: claim what is due, take note of the grant, close the window.
    for (const engine::Ref<engine::ui::Button>& ref :
         {daily->buttonClaim, daily->buttonCloseReward, daily->buttonClose, daily->buttonCloseWindow}) {
      const engine::ui::Button* button = ref.get();
      if (!button || !button->interactable || !button->object().activeInHierarchy()) continue;
      if (button == daily->buttonClaim.get()) ++dailyClaims_;
      return input_.tap(button->object().path());
    }
  }
  if (!armed_ && shopForGun()) return true;
  const std::string_view selection = map == 1 ? LevelSelection::kType : LevelSelectionDesert::kType;
  const int unlocked = world_.prefs().getInt(map == 1 ? keys::LevelNo : keys::LevelNoD, 0);
  // The next level the selection offers: the highest one unlocked.
  if (press(selection, "OnLevelClick", std::clamp(unlocked, 0, 9)))
    return press(selection, "LetsFight") || true;
  // The map choice, else the way to it from the hub.
  return press("MainMenuManager", "Set_Mode", map) ||
         press("MainMenuManager", "ShowGameScreens", static_cast<int>(content::kMapScreen));
}

bool Bot::shopForGun() {
  const WeaponSlection* screen = world_.findObjectOfType<WeaponSlection>();
  if (!screen) {
    // From the hub, a look at the guns before the map.
    return press("MainMenuManager", "ShowGameScreens", static_cast<int>(content::kWeaponScreen));
  }
  // The best gun the bot owns or can pay for, as the list's captions ("<gun> <price>") and the balance
  // in the header show them; choosing one leads on to the map.
  armed_ = true;
  const int coins = world_.prefs().getInt(keys::TotalCoins, 0);
  gunPrices_.assign(screen->allWeapons.size(), -1);
  for (size_t gun = 0; gun < gunPrices_.size(); ++gun) {
    const engine::ui::Button* entry = buttonFor("WeaponSlection", "ShowGun", static_cast<int>(gun));
    const engine::ui::Label* caption = entry ? entry->object().getInChildren<engine::ui::Label>() : nullptr;
    if (!caption) continue;
    const std::string& text = caption->text;
    gunPrices_[gun] = engine::parseNumber<int>(text.substr(text.rfind(' ') + 1)).value_or(-1);
  }
  for (int gun = static_cast<int>(gunPrices_.size()) - 1; gun >= 0; --gun) {
    if (!press("WeaponSlection", "ShowGun", gun)) continue;
    const int price = gunPrices_[static_cast<size_t>(gun)];
    if (!buttonFor("WeaponSlection", "SelectGun") && price >= 0 && price <= coins) {
      press("WeaponSlection", "PurchasedGun");
      gunCoins_ += coins - world_.prefs().getInt(keys::TotalCoins, 0);
    }
    if (press("WeaponSlection", "SelectGun")) {
      gunInHand_ = gun;
      return true;
    }
  }
  return press("MainMenuManager", "ShowGameScreens", static_cast<int>(content::kMapScreen));
}

bool Bot::betterGunAffordable() const {
  const int coins = world_.prefs().getInt(keys::TotalCoins, 0);
  for (size_t gun = static_cast<size_t>(gunInHand_ + 1); gun < gunPrices_.size(); ++gun) {
    if (gunPrices_[gun] >= 0 && gunPrices_[gun] <= coins) return true;
  }
  return false;
}

bool Bot::reachLevel(int map, std::string& why) {
  // Up to two minutes of game time through whatever screens come.
  for (int frame = 0; frame < 7200; ++frame) {
    const LevelController* level = world_.findObjectOfType<GamePlayController>();
    if (!level) level = world_.findObjectOfType<GamePlay_Desert>();
    if (level && (map == 1) == playingCity(world_)) {
      armed_ = false;  // a look at the guns again on the next way through the menu
      wait(1.5);
      return true;
    }
    if (!level) menuStep(map);
    world_.step();
  }
  why = fmt::format("no level of the {} started (scene {})", map == 1 ? "city" : "desert",
                    world_.currentScene().name);
  return false;
}

LevelOutcome Bot::playLevel(LevelController& level) {
  engine::Prefs& prefs = world_.prefs();
  LevelOutcome outcome;
  const bool city = playingCity(world_);
  outcome.map = city ? "city" : "desert";
  outcome.level = prefs.getInt(city ? keys::CurrentLevel : keys::CurrentLevelD, 0);
  // A gun bought on the way here is paid out of the coins the last level left.
  outcome.coinsSpent = std::exchange(gunCoins_, 0);
  outcome.coinsBefore = prefs.getInt(keys::TotalCoins, 0) + outcome.coinsSpent;
  const int killsBefore = prefs.getInt(keys::TotalKills, 0);
  const int headShotsBefore = prefs.getInt(keys::HeadShot, 0);
  const double start = world_.time().time();
  engine::Ref<LevelController> alive(level);

  auto ended = [&] {
    const auto& panels = level.gamePanels;
    const bool failed = panels.size() > 1 && panels[1] && panels[1]->activeInHierarchy();
    const bool complete = panels.size() > 2 && panels[2] && panels[2]->activeInHierarchy();
    outcome.won = complete;
    return failed || complete;
  };
  while (alive && !ended()) {
    if (world_.time().time() - start > options_.giveUpSeconds) break;
    // The rate prompt before a level's end: a player declines it (or agrees, now and then).
    if (shown("Canvas/RateUsPopup/NoButton")) {
      input_.tap(std::uniform_real_distribution<>(0.0, 1.0)(random_) < 0.2 ? "Canvas/RateUsPopup/YesButton"
                                                                           : "Canvas/RateUsPopup/NoButton");
    }
    fight(level, outcome);
    world_.step();
  }
  outcome.seconds = world_.time().time() - start;
  outcome.kills = prefs.getInt(keys::TotalKills, 0) - killsBefore;
  outcome.headShots = prefs.getInt(keys::HeadShot, 0) - headShotsBefore;
  if (alive) {
    if (const shooter::ShooterManager* manager = level.shooterManager.get()) {
      if (const shooter::Weapon* weapon = manager->currentWeapon()) outcome.gun = weapon->object().name();
    }
  }
  return outcome;
}

void Bot::fight(LevelController& level, LevelOutcome& outcome) {
  const Skill skill = skillOf(options_.skill);
  const double now = world_.time().time();
  const engine::Camera* camera = engine::Camera::main(world_);
  const shooter::PlayerCharacter* player = level.thirdPersonController.get();
  if (!camera || !player || player->isDead()) return;
  const glm::vec3 eye = camera->object().transform().position();

  if (player->currentHealth() < kLowHealth && now - lastRestock_ > 2.0) {
    // A health pack when there is one, else the offer of one.
    lastRestock_ = now;
    if (world_.prefs().getInt(keys::HealthPack, 0) > 0) {
      input_.tap("Canvas/HealthButton");
    } else {
      buy(kHealth, "Canvas/HealthButton", "Canvas/HealthPackPanel", outcome);
    }
  }
  restock(level, outcome);

  // The nearest zombie in plain sight through the player's eyes.
  NPC_Zombie_AI* best = nullptr;
  glm::vec3 bestPoint{0.f};
  float bestDistance = std::numeric_limits<float>::max();
  NPC_Zombie_AI* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  for (NPC_Zombie_AI* zombie : world_.findObjectsOfType<NPC_Zombie_AI>()) {
    if (!alive(*zombie)) continue;
    const auto point = aimPoint(*zombie);
    if (!point) continue;
    const float distance = glm::length(*point - eye);
    if (distance < nearestDistance) {
      nearest = zombie;
      nearestDistance = distance;
    }
    if (distance >= bestDistance) continue;
    const auto hit = world_.service<engine::Physics>().linecast(eye, *point);
    if (hit && !within(&hit->collider->object(), zombie->object())) continue;
    best = zombie;
    bestPoint = *point;
    bestDistance = distance;
  }

  if (!best) {
    // Nothing in sight: after a moment, walk the ground's paths towards the nearest zombie, the way a
    // player goes hunting (round walls, not into them).
    if (nearest && (now - lastSeen_ > 2.0 || nearestDistance < NPC_Zombie_AI::kStrikeDistance + 1.f)) {
      walkTowards(level, nearest->object().transform().position());
      if (const auto point = aimPoint(*nearest)) input_.look(*point);
    }
    target_ = {};
    return;
  }
  lastSeen_ = now;

  if (target_.get() != best) {
    target_ = engine::Ref<engine::Component>(*best);
    fireAt_ = now + skill.reactionSeconds;
    nextErrorAt_ = now;
  }
  if (now >= nextErrorAt_) {
    // A fresh wobble of the aim twice a second, as wide as the skill allows at this distance.
    std::normal_distribution<float> spread(0.f, std::tan(glm::radians(skill.aimErrorDegrees)) * bestDistance);
    aimError_ = {spread(random_), spread(random_) * 0.5f, spread(random_)};
    nextErrorAt_ = now + 0.5;
  }
  input_.look(bestPoint + aimError_);

  const shooter::ShooterManager* manager = level.shooterManager.get();
  const shooter::Weapon* weapon = manager ? manager->currentWeapon() : nullptr;
  if (!weapon || weapon->isReloading() || now < fireAt_) return;
  const shooter::AmmoStore* store = level.ammoManager.get();
  if (weapon->loaded > 0) {
    input_.fire();
  } else if (shown("Canvas/ReloadButton") &&
             (weapon->unlimitedAmmo || (store && store->count(weapon->ammoKind) > 0))) {
    // An empty reserve is the offer's business (restock), not the reload button's.
    input_.reload();
  }
}

void Bot::walkTowards(LevelController& level, glm::vec3 goal) {
  const engine::NavGrid* ground = world_.findObjectOfType<engine::NavGrid>();
  engine::SceneObject* body = level.Player.get();
  if (!ground || !body) return;
  const glm::vec3 at = body->transform().position();
  const std::vector<glm::vec3> path = ground->findPath(at, goal);
  if (path.size() < 2) return;
  glm::vec3 to = path[1] - at;
  to.y = 0.f;
  const float length = glm::length(to);
  if (length < 1e-3f) return;
  const float step = std::min(length, kWalkSpeed * world_.time().deltaTime());
  const glm::vec3 next = at + to / length * step;
  input_.give(fmt::format("walk {} {}", next.x, next.z));
}

void Bot::restock(LevelController& level, LevelOutcome& outcome) {
  const double now = world_.time().time();
  if (now - lastRestock_ < 2.0) return;
  const shooter::ShooterManager* manager = level.shooterManager.get();
  const shooter::Weapon* weapon = manager ? manager->currentWeapon() : nullptr;
  const shooter::AmmoStore* store = level.ammoManager.get();
  if (!weapon || !store || weapon->unlimitedAmmo) return;
  if (weapon->loaded > 0 || store->count(weapon->ammoKind) > 0) return;
  // Out of ammunition: the offer button opens its panel; buy with coins when they are there, else a
  // video.
  const bool rockets = weapon->ammoKind == LevelController::kRocketEntry;
  lastRestock_ = now;
  if (rockets) {
    buy(kRockets, "Canvas/GetRocketsButton", "Canvas/RocketPackPanel", outcome);
  } else {
    buy(kBullets, "Canvas/GetBulletsButton", "Canvas/BulletPackPanel", outcome);
  }
}

void Bot::buy(Supply supply, const std::string& offer, const std::string& panel, LevelOutcome& outcome) {
  if (!shown(offer) || !input_.tap(offer)) return;
  ++outcome.wanted[supply];
  // Coins first, as a player would; a purchase the balance cannot pay shows the no-cash notice.
  const int coins = world_.prefs().getInt(keys::TotalCoins, 0);
  if (shown(panel + "/BuyButton")) input_.tap(panel + "/BuyButton");
  const int paid = coins - world_.prefs().getInt(keys::TotalCoins, 0);
  if (paid > 0) {
    outcome.coinsSpent += paid;
    return;
  }
  ++outcome.unpaid[supply];
  if (shown("Canvas/NoCashPanel/CloseButton")) input_.tap("Canvas/NoCashPanel/CloseButton");
  if (!shown(panel)) input_.tap(offer);
  if (shown(panel + "/WatchButton") && input_.tap(panel + "/WatchButton")) ++outcome.videos;
}

void Bot::takeReward(LevelController&, LevelOutcome& outcome) {
  // The reward screen counts its rewards up, offers to double them for a video, and shows its way on
  // once the total is paid.
  bool decided = false;
  for (int frame = 0; frame < kRewardFrames; ++frame) {
    if (buttonFor("", "NextLevel") || buttonFor("", "GoToMenu")) return;
    if (!decided && buttonFor("GameComplete", "CallForDoubleReward")) {
      decided = true;
      if (std::uniform_real_distribution<>(0.0, 1.0)(random_) < options_.doubleRewardChance &&
          press("GameComplete", "CallForDoubleReward")) {
        ++outcome.videos;
      }
    }
    world_.step();
  }
}

void Bot::leaveLevel(LevelController&, bool won, bool toMenu) {
  const char* way = toMenu ? "GoToMenu" : won ? "NextLevel" : "ReplayGame";
  // Given up, the pause panel has both ways out.
  if (!buttonFor("", way) && shown("Canvas/PauseButton")) input_.tap("Canvas/PauseButton");
  press("", way);
}

}  // namespace app
