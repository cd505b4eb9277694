#include "ads/pelion_vantor_ads.h"
#include "level/level_controller.h"
#include "level/level_handler.h"
#include "menus/sound_manager.h"
#include "platform/packages.h"
#include "profile/keys.h"
#include "profile/profile.h"

// The level controller's outcome: kills, head shots and blows as the zombies report them, the level's
// completion and failure, the pause, and the ways out (replay, next level, menu).

namespace keys = profile::keys;

namespace {

constexpr double kCompletionDelay = 5.0;
constexpr double kFailPanelDelay = 3.0;
constexpr float kBlowDamage = 5.f;
constexpr float kCompletionHealthLoss = 100.f;
// The last level of a map: completing it unlocks nothing more, and the next level after it is the menu.
constexpr int kLastLevel = 9;
constexpr int kMenuScene = 1;

// Panels of gamePanels.
constexpr size_t kPausePanel = 0;
constexpr size_t kFailPanel = 1;
constexpr size_t kCompletePanel = 2;

}  // namespace

// --- the level's outcome

void LevelController::onZombieKilled(NPC_Zombie_AI&) {
  CheckLevelComplete();
}
void LevelController::onZombieHeadShot(NPC_Zombie_AI&) {
  headShotCount();
}
void LevelController::onZombieBlow(NPC_Zombie_AI&) {
  PlayerHealth();
}

void LevelController::CheckLevelComplete() {
  LevelHandler* handler = levelHandler.get();
  if (!handler) {
    log().errorf("{}: a kill with no LevelHandler to count it", typeName());
    return;
  }
  if (handler->noOffZombies > 0) {
    --handler->noOffZombies;
    ++newNum;
    setText(killedZombies, std::to_string(newNum));
  }
  if (handler->noOffZombies == 0) {
    const int level = prefs().getInt(traits_.currentLevelKey, 0);
    if (level % 2 == 1 && prefs().getInt(keys::Rate, 0) != 1) {
      show(rateUsPopup, true);
    } else {
      callLater("GameComplete", kCompletionDelay);
    }
  }
  ShowCoins();
}

void LevelController::headShotCount() {
  show(headShot, true);
  profile::Profile(prefs(), log()).add(keys::HeadShot, 1, 0);
}

void LevelController::PlayerHealth() {
  world().service<packages::ScreenBlood>().setAmount(0.5f);
  if (shooter::PlayerCharacter* player = thirdPersonController.get()) player->reduceHealth(kBlowDamage);
}

void LevelController::GameComplete() {
  // The level-complete screen judges the player's health as it opens, so it opens before the health goes.
  show(entry(gamePanels, kCompletePanel), true);
  if (shooter::PlayerCharacter* player = thirdPersonController.get()) {
    endingByCompletion_ = true;
    player->reduceHealth(kCompletionHealthLoss);
    endingByCompletion_ = false;
  }
  const int played = currentLevel();
  // A stored progress outside the map (a damaged profile) counts as its nearer end, so that winning a
  // level still opens the next one after a negative value.
  const int unlocked =
      profile::Profile(prefs(), log()).within(keys::IntKey{traits_.levelNoKey, 0}, 0, kLastLevel);
  if (played >= unlocked && unlocked < kLastLevel) prefs().setInt(traits_.levelNoKey, unlocked + 1);
  isGameComplete = true;
  if (PelionVantorAds* ads = sharedAds("an interstitial")) ads->CallPelion_Vantor_Interstitial();
  destroyInputDeviceManager();
}

void LevelController::GameFail() {
  // The level scene wires the player's death notification here; the death that GameComplete itself causes
  // by taking the player's health is the level's end, not a defeat.
  if (endingByCompletion_) return;
  profile::Profile(prefs(), log()).add(keys::TotalDeath, 1, 0);
  startSequence(WaitForFail());
}

engine::Sequence LevelController::WaitForFail() {
  co_await engine::seconds(kFailPanelDelay);
  show(entry(gamePanels, kFailPanel), true);
  if (PelionVantorAds* ads = sharedAds("an interstitial")) ads->CallPelion_Vantor_Interstitial();
  if (SoundManager* sound = soundPlayer("the fail sound")) sound->PlayGameFail();
  destroyInputDeviceManager();
}

void LevelController::RateUsYes() {
  world().app().openUrl("market://details?id=" + world().app().identifier());
  prefs().setInt(keys::Rate, 1);
}

void LevelController::RateUsNo() {
  callLater("GameComplete", kCompletionDelay);
  show(rateUsPopup, false);
}

void LevelController::PasueGame() {
  show(entry(gamePanels, kPausePanel), true);
  if (engine::ui::Slider* slider = sentivitySlider.get())
    slider->setValueWithoutNotify(lookSensitivity(false));
  buttonClick();
  if (PelionVantorAds* ads = sharedAds("an interstitial")) ads->CallPelion_Vantor_Interstitial();
  world().time().setScale(0.f);
}

void LevelController::ResumeGame() {
  show(entry(gamePanels, kPausePanel), false);
  resumeTime();
  buttonClick();
}

void LevelController::resumeTime() {
  const engine::SceneObject* pause = entry(gamePanels, kPausePanel);
  const engine::SceneObject* map = mapPanel.get();
  const bool stopped = (pause && pause->activeSelf()) || (map && map->activeSelf());
  world().time().setScale(stopped ? 0.f : 1.f);
}

void LevelController::ReplayGame() {
  world().time().setScale(1.f);
  world().load(traits_.levelScene);
  buttonClick();
}

void LevelController::GoToMenu() {
  world().time().setScale(1.f);
  world().load(kMenuScene);
  buttonClick();
}

void LevelController::NextLevel() {
  world().time().setScale(1.f);
  const int level = currentLevel();
  if (level >= kLastLevel) {
    GoToMenu();
  } else {
    prefs().setInt(traits_.currentLevelKey, level + 1);
    world().load(traits_.levelScene);
  }
  buttonClick();
}

void LevelController::destroyInputDeviceManager() {
  // It may be gone already when a second end of the level runs.
  if (auto* devices = world().findObjectOfType<shooter::InputDeviceManager>())
    world().destroy(devices->object());
}
