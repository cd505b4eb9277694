#include "level/level_controller.h"

#include <fmt/format.h>

#include "ads/pelion_vantor_ads.h"
#include "level/level_handler.h"
#include "menus/sound_manager.h"
#include "platform/packages.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "zombies/npc_zombie_ai.h"

namespace keys = profile::keys;

namespace {

// Offer buttons pulse while the reserve is below this.
constexpr int kBulletsLow = 15;

// The in-level offers. A purchase needs more coins than its price: a balance equal to it is refused.
constexpr int kBulletPackPrice = 1000;
constexpr int kBulletPackBullets = 200;
constexpr int kRocketPackPrice = 1500;
constexpr int kRocketPackRockets = 10;
constexpr int kHealthPackPrice = 1000;
constexpr int kPaidHealPrice = 1000;

constexpr float kFullHealth = 100.f;
constexpr double kPaidHealDelay = 5.0;
constexpr double kRetargetDelay = 3.0;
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

template <typename T>
T* entry(const std::vector<engine::Ref<T>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

}  // namespace

template <typename Self>
void LevelController::describeLevelController(engine::Describe<Self>& d) {
  d.op("PlayerProfile", &Self::PlayerProfile);
  d.op("HealthPacks", &Self::HealthPacks);
  d.op("ShowCoins", &Self::ShowCoins);
  d.op("ActivateMap", &Self::ActivateMap);
  d.op("Set_Sound", &Self::Set_Sound);
  d.op("Set_sentivitySlider", &Self::Set_sentivitySlider);
  d.op("SetWeapons", &Self::SetWeapons);
  d.op("FindWeapon", &Self::FindWeapon);
  d.op("WeaponReLoad", &Self::WeaponReLoad);
  d.op("WeaponAmmoCount", &Self::WeaponAmmoCount);
  d.op("TotalAmmo", &Self::TotalAmmo);
  d.op("ShowTotalBullets", &Self::ShowTotalBullets);
  d.op("ShowTotalRockets", &Self::ShowTotalRockets);
  d.op("CallOutOffAmmo", &Self::CallOutOffAmmo);
  d.op("ZoomGun", &Self::ZoomGun);
  d.op("AutoFire", &Self::AutoFire);
  d.op("GetBullets", &Self::GetBullets);
  d.op("CancelBulletPanel", &Self::CancelBulletPanel);
  d.op("PurchasedBullets", &Self::PurchasedBullets);
  d.op("GetRockets", &Self::GetRockets);
  d.op("CancelRocketPanel", &Self::CancelRocketPanel);
  d.op("PurchasedRockets", &Self::PurchasedRockets);
  d.op("GetHealth", &Self::GetHealth);
  d.op("PurchaseHealth", &Self::PurchaseHealth);
  d.op("CancelHealthPackPanel", &Self::CancelHealthPackPanel);
  d.op("HealOnCoins", &Self::HealOnCoins);
  d.op("HealPlayerAfterWait", &Self::HealPlayerAfterWait);
  d.op("Active_AI_AfterHeal", &Self::Active_AI_AfterHeal);
  d.op("WatchAVideo", &Self::WatchAVideo);
  d.op("ShowRewardeAdded", &Self::ShowRewardeAdded);
  d.op("CheckLevelComplete", &Self::CheckLevelComplete);
  d.op("headShotCount", &Self::headShotCount);
  d.op("PlayerHealth", &Self::PlayerHealth);
  d.op("GameComplete", &Self::GameComplete);
  d.op("GameFail", &Self::GameFail);
  d.op("RateUsYes", &Self::RateUsYes);
  d.op("RateUsNo", &Self::RateUsNo);
  d.op("PasueGame", &Self::PasueGame);
  d.op("ResumeGame", &Self::ResumeGame);
  d.op("ReplayGame", &Self::ReplayGame);
  d.op("GoToMenu", &Self::GoToMenu);
  d.op("NextLevel", &Self::NextLevel);

  d.field("levelsChapter1", &Self::levelsChapter1);
  d.field("gameLevels", &Self::gameLevels);
  d.field("PlayerPos", &Self::PlayerPos);
  d.field("roadNaveMesh", &Self::roadNaveMesh);
  d.field("Player", &Self::Player);
  d.field("shooterManager", &Self::shooterManager);
  d.field("thirdPersonController", &Self::thirdPersonController);
  d.field("shooterMeleeInput", &Self::shooterMeleeInput);
  d.field("On", &Self::On);
  d.field("Off", &Self::Off);
  d.field("soundOn", &Self::soundOn);
  d.field("soundOff", &Self::soundOff);
  d.field("shootButton", &Self::shootButton);
  d.field("isAutoFire", &Self::isAutoFire);
  d.field("shooterWeapon", &Self::shooterWeapon);
  d.field("ammoManager", &Self::ammoManager);
  d.field("ammoCountText", &Self::ammoCountText);
  d.field("totalAmmoText", &Self::totalAmmoText);
  d.field("isEnemy", &Self::isEnemy);
  d.field("playerWeapons", &Self::playerWeapons);
  d.field("gamePanels", &Self::gamePanels);
  d.field("totalCoinsText", &Self::totalCoinsText);
  d.field("noCashPanel", &Self::noCashPanel);
  d.field("getBulletsBtn", &Self::getBulletsBtn);
  d.field("getRocketsBtn", &Self::getRocketsBtn);
  d.field("waitPanel", &Self::waitPanel);
  d.field("healthPackCountText", &Self::healthPackCountText);
  d.field("healthPackpanel", &Self::healthPackpanel);
  d.field("healthFull", &Self::healthFull);
  d.field("bulletPackPanel", &Self::bulletPackPanel);
  d.field("rocketPackPanel", &Self::rocketPackPanel);
  d.field("avatars", &Self::avatars);
  d.field("playerAvatr", &Self::playerAvatr);
  d.field("playerName", &Self::playerName);
  d.field("headShot", &Self::headShot);
  d.field("totalZombies", &Self::totalZombies);
  d.field("killedZombies", &Self::killedZombies);
  d.field("outOfAmmo", &Self::outOfAmmo);
  d.field("mapPanel", &Self::mapPanel);
  d.field("levelHandler", &Self::levelHandler);
  d.field("sentivitySlider", &Self::sentivitySlider);
  d.field("isGameComplete", &Self::isGameComplete);
  d.field("rewardDescription", &Self::rewardDescription);
  d.field("rewardPopup", &Self::rewardPopup);
  d.field("rateUsPopup", &Self::rateUsPopup);
  d.field("zombies", &Self::zombies);
  d.field("nPC_Zombie_AIs", &Self::nPC_Zombie_AIs);
  d.field("newNum", &Self::newNum);
}

void GamePlayController::describe(engine::Describe<GamePlayController>& d) {
  describeLevelController(d);
}

void GamePlay_Desert::describe(engine::Describe<GamePlay_Desert>& d) {
  describeLevelController(d);
}

bool playingCity(engine::World& world) {
  return profile::Profile(world.prefs(), world.log()).playingCity();
}

// --- helpers

int LevelController::currentLevel() {
  // A stored index outside the level lists (a damaged profile) plays level 0 and stores 0, so that the
  // end of the level and the next level read the level that was actually played.
  profile::Profile profile(prefs(), log());
  if (auto index = profile.index(traits_.currentLevelKey, 0, gameLevels.size()))
    return static_cast<int>(*index);
  log().infof("\"{}\" set back to 0: level 0 is played", traits_.currentLevelKey);
  prefs().setInt(traits_.currentLevelKey, 0);
  return 0;
}

shooter::Weapon* LevelController::heldWeapon() const {
  if (shooter::Weapon* w = shooterWeapon.get()) return w;
  shooter::ShooterManager* manager = shooterManager.get();
  return manager ? manager->currentWeapon() : nullptr;
}

bool LevelController::holdsRocketLauncher() const {
  shooter::ShooterManager* manager = shooterManager.get();
  return manager && manager->currentWeaponName().find("vRPG") != std::string::npos;
}

int LevelController::storeCount(int index) const {
  shooter::AmmoStore* store = ammoManager.get();
  return store ? store->count(index) : 0;
}

void LevelController::setText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (engine::ui::Label* l = label.get()) l->text = text;
}

void LevelController::show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

void LevelController::showAttention(engine::SceneObject* button, bool pulse) {
  if (!button) return;
  if (auto* tween = button->get<packages::AttentionTween>()) tween->setEnabled(pulse);
  if (!pulse) button->transform().setLocalScale(glm::vec3(1.f));
}

void LevelController::setAutoFire(bool on) {
  show(On, on);
  show(Off, !on);
  isAutoFire = on;
  if (engine::ui::Button* b = shootButton.get()) b->interactable = !on;
}

SoundManager* LevelController::soundPlayer(std::string_view use) {
  return world().shared<SoundManager>(use);
}

void LevelController::buttonClick() {
  if (SoundManager* sound = soundPlayer("the button click")) sound->ButtonClick();
}

// --- level set-up

void LevelController::onCreate() {
  const int level = currentLevel();
  if (traits_.switchesOnAtCreation) {
    for (auto* list : {&levelsChapter1, &roadNaveMesh, &gameLevels}) {
      if (engine::SceneObject* o = entry(*list, level)) o->setActive(true);
    }
  }
  engine::SceneObject* player = Player.get();
  engine::SceneObject* start = entry(PlayerPos, level);
  if (player && start) player->transform().setPosition(start->transform().position());

  if (prefs().getInt(keys::Sound, 1) == 1) {
    // The listener is the world's and outlives the scene: a level before may have left it silent.
    world().audio().setListenerVolume(1.f);
    if (SoundManager* sound = soundPlayer("the gameplay music")) sound->PlayGamePlaySound();
  } else {
    world().audio().setListenerVolume(0.f);
  }
  prefs().setInt(keys::HeadShot, 0);
  prefs().setInt(keys::gun(0), 1);
}

void LevelController::onFirstFrame() {
  PlayerProfile();
  shooterManager = world().findObjectOfType<shooter::ShooterManager>();
  ammoManager = world().findObjectOfType<shooter::AmmoStore>();
  thirdPersonController = world().findObjectOfType<shooter::PlayerCharacter>();
  shooterMeleeInput = world().findObjectOfType<shooter::ShooterInput>();
  setAutoFire(prefs().getInt(keys::AutoFire, 0) != 0);
  HealthPacks();
  if (!traits_.switchesOnAtCreation) {
    callLater("FindWeapon", 1.0);
    if (engine::SceneObject* level = entry(gameLevels, currentLevel())) level->setActive(true);
  }
  levelHandler = world().findObjectOfType<LevelHandler>();
  const LevelHandler* handler = levelHandler.get();
  if (!handler)
    log().errorf("{}: no active LevelHandler, the kills of this level cannot be counted", typeName());
  const int target = handler ? handler->noOffZombies : 0;
  setText(totalZombies, std::to_string(target));
  if (engine::ui::Slider* slider = sentivitySlider.get())
    slider->setValueWithoutNotify(prefs().getFloat(keys::SentivitySliderValue, 0.f));
  prefs().setInt(keys::TotalZombies, target);
  if (traits_.switchesOnAtCreation) callLater("FindWeapon", 1.0);
  callLater("SetWeapons", 0.1);
}

void LevelController::PlayerProfile() {
  // An avatar number outside the pictures (a damaged profile) shows the first picture.
  profile::Profile profile(prefs(), log());
  const size_t avatar = profile.index(keys::Avatar, 0, avatars.size()).value_or(0);
  if (engine::ui::Image* image = playerAvatr.get(); image && avatar < avatars.size())
    image->picture = avatars[avatar];
  setText(playerName, prefs().getString(keys::Name, "Player"));
}

void LevelController::HealthPacks() {
  setText(healthPackCountText, std::to_string(prefs().getInt(keys::HealthPack, 0)));
}

void LevelController::ShowCoins() {
  setText(totalCoinsText, std::to_string(prefs().getInt(keys::TotalCoins, 500)));
}

void LevelController::ActivateMap(int value) {
  if (value == 1) {
    show(mapPanel, true);
    world().time().setScale(0.f);
  } else {
    world().time().setScale(1.f);
    show(mapPanel, false);
  }
}

void LevelController::Set_Sound() {
  if (profile::Profile(prefs(), log()).flag(keys::Sound)) {
    prefs().setInt(keys::Sound, 0);
    show(soundOn, false);
    show(soundOff, true);
    world().audio().setListenerVolume(0.f);
  } else {
    prefs().setInt(keys::Sound, 1);
    show(soundOn, true);
    show(soundOff, false);
    world().audio().setListenerVolume(1.f);
    if (SoundManager* sound = soundPlayer("the gameplay music")) sound->PlayGamePlaySound();
  }
}

void LevelController::Set_sentivitySlider() {
  const engine::ui::Slider* slider = sentivitySlider.get();
  if (!slider) return;
  prefs().setFloat(keys::SentivitySliderValue, slider->value());
  log().info("senstivity " + engine::formatFloat(prefs().getFloat(keys::SentivitySliderValue, 0.f)));
}

// --- weapons and ammunition

void LevelController::SetWeapons() {
  for (size_t n = 0; n < playerWeapons.size(); ++n) {
    const int owned = prefs().getInt(keys::gun(static_cast<int>(n)), 0);
    log().info(std::to_string(owned));
    if (shooter::EquipSlot* slot = playerWeapons[n].get()) slot->valid = owned == 1;
  }
  if (shooter::AmmoStore* store = ammoManager.get()) {
    if (shooter::AmmoCounter* bullets = store->counter(kBulletEntry))
      bullets->add(prefs().getInt(keys::TotalBullets, 200));
    if (shooter::AmmoCounter* rockets = store->counter(kRocketEntry))
      rockets->add(prefs().getInt(keys::TotalRockets, 5));
  }
  ShowCoins();
}

void LevelController::FindWeapon() {
  shooterWeapon = world().findObjectOfType<shooter::Weapon>();
  if (const shooter::Weapon* w = shooterWeapon.get()) setText(ammoCountText, std::to_string(w->loaded));
  WeaponReLoad();
}

void LevelController::WeaponReLoad() {
  shooter::ShooterManager* manager = shooterManager.get();
  if (!manager || !manager->currentWeapon()) return;
  if (holdsRocketLauncher()) {
    const int rockets = storeCount(kRocketEntry);
    const shooter::Weapon* held = heldWeapon();
    // Less than a clip in reserve reads as none; the stored total is what is left all the same, so that
    // rockets once fired do not come back in the next level.
    prefs().setInt(keys::TotalRockets, rockets);
    setText(totalAmmoText, rockets < (held ? held->clipSize : 0) ? "0" : std::to_string(rockets));
    show(getBulletsBtn, false);
    show(getRocketsBtn, true);
    showAttention(getRocketsBtn.get(), rockets == 0);
  } else {
    const int bullets = storeCount(kBulletEntry);
    setText(totalAmmoText, bullets > 0 ? std::to_string(bullets) : "0");
    prefs().setInt(keys::TotalBullets, bullets);
    show(getBulletsBtn, true);
    show(getRocketsBtn, false);
    showAttention(getBulletsBtn.get(), bullets < kBulletsLow);
  }
}

int LevelController::TotalAmmo() {
  return storeCount(holdsRocketLauncher() ? kRocketEntry : kBulletEntry);
}

void LevelController::WeaponAmmoCount() {
  const shooter::Weapon* w = shooterWeapon.get();
  if (!w) return;
  if (w->loaded > 0) setText(ammoCountText, std::to_string(w->loaded));
  if (w->loaded <= 1) {
    if (shooter::ShooterManager* manager = shooterManager.get()) manager->reloadWeapon();
  }
}

void LevelController::ShowTotalBullets() {
  const shooter::Weapon* held = heldWeapon();
  setText(totalAmmoText, std::to_string(storeCount(kBulletEntry) - (held ? held->loaded : 0)));
}

void LevelController::ShowTotalRockets() {
  const shooter::Weapon* held = heldWeapon();
  setText(totalAmmoText, std::to_string(storeCount(kRocketEntry) - (held ? held->loaded : 0)));
}

void LevelController::CallOutOffAmmo() {
  if (engine::ui::Label* label = outOfAmmo.get()) label->object().setActive(true);
}

void LevelController::ZoomGun() {
  if (!traits_.zoomFlipsAiming) return;
  if (shooter::ShooterManager* manager = shooterManager.get()) manager->alwaysAim = !manager->alwaysAim;
}

void LevelController::AutoFire() {
  setAutoFire(!isAutoFire);
  buttonClick();
}

void LevelController::onFrame() {
  const shooter::Weapon* w = shooterWeapon.get();
  if (!w) return;
  if (w->loaded == 0) {
    if (shooter::ShooterManager* manager = shooterManager.get()) manager->reloadWeapon();
    return;
  }
  if (isAutoFire && isEnemy) {
    if (shooter::ShooterInput* input = shooterMeleeInput.get()) input->shoot();
    setText(ammoCountText, std::to_string(w->loaded));
    prefs().setInt(holdsRocketLauncher() ? keys::TotalRockets : keys::TotalBullets, TotalAmmo());
    return;
  }
  setText(ammoCountText, std::to_string(w->loaded));
}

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
      callLater("GameComplete", 5.0);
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
  const int unlocked = prefs().getInt(traits_.levelNoKey, 0);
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
    slider->setValueWithoutNotify(prefs().getFloat(keys::SentivitySliderValue, 0.f));
  buttonClick();
  if (PelionVantorAds* ads = sharedAds("an interstitial")) ads->CallPelion_Vantor_Interstitial();
  world().time().setScale(0.f);
}

void LevelController::ResumeGame() {
  world().time().setScale(1.f);
  show(entry(gamePanels, kPausePanel), false);
  buttonClick();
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

PelionVantorAds* LevelController::sharedAds(std::string_view use) {
  return world().shared<PelionVantorAds>(use);
}

void LevelController::destroyInputDeviceManager() {
  // It may be gone already when a second end of the level runs.
  if (auto* devices = world().findObjectOfType<shooter::InputDeviceManager>())
    world().destroy(devices->object());
}

// --- in-level supplies and healing

void LevelController::GetBullets() {
  show(bulletPackPanel, true);
  buttonClick();
}

void LevelController::CancelBulletPanel() {
  show(bulletPackPanel, false);
  buttonClick();
}

void LevelController::PurchasedBullets() {
  profile::Profile profile(prefs(), log());
  if (profile.getInt(keys::TotalCoins, 0) <= kBulletPackPrice) {
    show(noCashPanel, true);
  } else {
    profile.add(keys::TotalCoins, -kBulletPackPrice, 0);
    profile.add(keys::TotalBullets, kBulletPackBullets);
    if (shooter::AmmoStore* store = ammoManager.get()) {
      if (shooter::AmmoCounter* bullets = store->counter(kBulletEntry)) bullets->add(kBulletPackBullets);
    }
    ShowTotalBullets();
    ShowCoins();
    ShowRewardeAdded("Bullets Added");
  }
  buttonClick();
}

void LevelController::GetRockets() {
  show(rocketPackPanel, true);
  buttonClick();
}

void LevelController::CancelRocketPanel() {
  show(rocketPackPanel, false);
  buttonClick();
}

void LevelController::PurchasedRockets() {
  profile::Profile profile(prefs(), log());
  if (profile.getInt(keys::TotalCoins, 0) <= kRocketPackPrice) {
    show(noCashPanel, true);
  } else {
    profile.add(keys::TotalCoins, -kRocketPackPrice, 0);
    profile.add(keys::TotalRockets, kRocketPackRockets);
    if (shooter::AmmoStore* store = ammoManager.get()) {
      if (shooter::AmmoCounter* rockets = store->counter(kRocketEntry)) rockets->add(kRocketPackRockets);
    }
    ShowTotalRockets();
    ShowCoins();
    ShowRewardeAdded("Rockets Added");
  }
  buttonClick();
}

void LevelController::GetHealth() {
  profile::Profile profile(prefs(), log());
  const int packs = profile.getInt(keys::HealthPack, 0);
  shooter::PlayerCharacter* player = thirdPersonController.get();
  if (packs >= 1 && player && player->currentHealth() < kFullHealth) {
    profile.add(keys::HealthPack, -1, 0);
    player->changeHealth(kFullHealth);
    callLater("Active_AI_AfterHeal", kRetargetDelay);
    HealthPacks();
  } else if (packs <= 0) {
    show(healthPackpanel, true);
  } else {
    show(healthFull, true);
  }
  buttonClick();
}

void LevelController::PurchaseHealth() {
  profile::Profile profile(prefs(), log());
  if (profile.getInt(keys::TotalCoins, 0) <= kHealthPackPrice) {
    show(noCashPanel, true);
  } else {
    profile.add(keys::TotalCoins, -kHealthPackPrice, 0);
    profile.add(keys::HealthPack, 1, 0);
    ShowCoins();
    HealthPacks();
  }
  buttonClick();
}

void LevelController::CancelHealthPackPanel() {
  show(healthPackpanel, false);
  buttonClick();
}

void LevelController::HealOnCoins() {
  profile::Profile profile(prefs(), log());
  if (profile.getInt(keys::TotalCoins, 0) <= kPaidHealPrice) {
    show(noCashPanel, true);
  } else {
    profile.add(keys::TotalCoins, -kPaidHealPrice, 0);
    ShowCoins();
    callLater("HealPlayerAfterWait", kPaidHealDelay);
    show(waitPanel, true);
  }
  buttonClick();
}

void LevelController::HealPlayerAfterWait() {
  show(waitPanel, false);
  if (shooter::PlayerCharacter* player = thirdPersonController.get()) player->changeHealth(kFullHealth);
  callLater("Active_AI_AfterHeal", kRetargetDelay);
}

void LevelController::Active_AI_AfterHeal() {
  zombies.clear();
  for (NPC_Zombie_AI* zombie : world().findObjectsOfType<NPC_Zombie_AI>()) zombies.emplace_back(zombie);
  log().info(fmt::format("zombies {}", zombies.size()));
  nPC_Zombie_AIs = zombies;
  for (const engine::Ref<NPC_Zombie_AI>& ref : nPC_Zombie_AIs) {
    if (NPC_Zombie_AI* zombie = ref.get()) {
      zombie->hasTarget = true;
      zombie->ResetTarget();
    }
  }
  // Two heals within the delay re-target once.
  cancelCalls("Active_AI_AfterHeal");
}

void LevelController::WatchAVideo(int index) {
  if (PelionVantorAds* ads = sharedAds("a rewarded video")) ads->CallVantor_Pelion_RewardeVideo();
  prefs().setInt(keys::AdsCallID, index);
}

void LevelController::ShowRewardeAdded(std::string description) {
  show(bulletPackPanel, false);
  setText(rewardDescription, description);
  show(rewardPopup, true);
}

// --- the weapon system's moments

bool LevelController::allowPrimaryShot(shooter::ShooterManager&, shooter::Weapon&) {
  return !isGameComplete;
}

void LevelController::afterPrimaryShot(shooter::ShooterManager& manager, shooter::Weapon&) {
  WeaponAmmoCount();
  if (traits_.aimsOnPrimaryShot) {
    manager.alwaysAim = true;
    log().info("DoShots");
  }
}

void LevelController::onShot(shooter::ShooterManager&, shooter::Weapon&, bool hasUnloadedAmmo) {
  log().info(hasUnloadedAmmo ? "hasAmmotrue" : "hasAmmofalse");
}

bool LevelController::allowAutoReload(shooter::Weapon&) {
  log().info("ReloadWeapon");
  return profile::Profile(prefs(), log()).get(keys::TotalBullets) >= 1;
}

bool LevelController::allowReload(shooter::ShooterManager&, shooter::Weapon&) {
  if (profile::Profile(prefs(), log()).get(keys::TotalBullets) < 0) return false;
  log().info("reload");
  return true;
}

void LevelController::afterReloadRequest(shooter::ShooterManager&) {
  FindWeapon();
}

std::optional<int> LevelController::refillAmount(shooter::Weapon& weapon, int need) {
  log().info(fmt::format("Need Ammo {}", need));
  // The stored total of the weapon's own kind caps its refill: the rocket launcher's is the rockets'.
  const profile::Profile profile(prefs(), log());
  const int stored = profile.get(weapon.ammoKind == kRocketEntry ? keys::TotalRockets : keys::TotalBullets);
  if (stored < need) return stored;
  return std::nullopt;
}

void LevelController::afterRefill(shooter::Weapon&) {
  WeaponAmmoCount();
}

void LevelController::onReloadFinished(shooter::Weapon&) {
  WeaponReLoad();
}

bool LevelController::onReloadControl(shooter::ShooterInput&) {
  if (profile::Profile(prefs(), log()).get(keys::TotalBullets) >= 0) return true;
  CallOutOffAmmo();
  return false;
}

void LevelController::afterWeaponSwitch(shooter::ShooterManager&) {
  FindWeapon();
}

std::optional<int> LevelController::startSlot(shooter::EquipArea& area) {
  // A gun number outside the player's slots (a damaged profile) equips gun 0.
  profile::Profile profile(prefs(), log());
  const int gun = static_cast<int>(profile.index(keys::CurrentGun, 0, area.slots.size()).value_or(0));
  log().info(std::to_string(gun));
  return gun;
}

glm::vec2 LevelController::lookSpeedAddition(shooter::CameraLook&) {
  return glm::vec2(prefs().getFloat(keys::SentivitySliderValue, 0.f));
}
