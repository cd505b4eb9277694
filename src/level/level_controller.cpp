/*
 * Publishes the level controller's members by name and sets a level up in two stages. At creation
 * the level index is settled, the player is placed and the sound is applied; on the first frame
 * the weapon system and the LevelHandler are looked up, the displays are filled and two delayed
 * calls are queued. The city and desert controllers share all of this and differ through
 * `traits_`. Values that outlast the level live in the preferences, while scene objects are held
 * as references that may be empty and are tested before use.
 */
#include "level/level_controller.h"

#include "ads/pelion_vantor_ads.h"
#include "level/level_handler.h"
#include "menus/sound_manager.h"
#include "platform/packages.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "zombies/npc_zombie_ai.h"

// The level controller's fields and operations by name, its shared helpers and the level's set-up. The
// other concerns have files of their own: level_ammo.cpp (weapons, ammunition and their displays),
// level_supplies.cpp (offers and heals) and level_outcome.cpp (the level's end and the ways out).

namespace keys = profile::keys;

// `Self` is the concrete controller, so one list serves both classes although each has its own
// Describe type. The delayed calls in onFirstFrame use the same strings as the operations here, so
// a rename has to reach both places.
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

// Reads the profile on each call and caches nothing, so callers follow the stored choice at once.
bool playingCity(engine::World& world) {
  return profile::Profile(world.prefs(), world.log()).playingCity();
}

// --- helpers

int LevelController::currentLevel() {
  // A stored index outside the level lists (a damaged profile) plays level 0 and stores 0, so that the
  // end of the level and the next level read the level that was actually played.
  profile::Profile profile(prefs(), log());
  // With five levels, a stored 3 is returned as it is, while a stored 7 gives no index and falls
  // through to the reset below. The 0 returned there does not prove that a level 0 exists, so
  // callers still test the pointer they get from `entry`.
  if (auto index = profile.index(traits_.currentLevelKey, 0, gameLevels.size()))
    return static_cast<int>(*index);
  log().infof("\"{}\" set back to 0: level 0 is played", traits_.currentLevelKey);
  prefs().setInt(traits_.currentLevelKey, 0);
  return 0;
}

// An unlinked label is skipped, so callers need not check which displays a scene has.
void LevelController::setText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (engine::ui::Label* l = label.get()) l->text = text;
}

void LevelController::show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

void LevelController::showAttention(engine::SceneObject* button, bool pulse) {
  if (!button) return;
  if (auto* tween = button->get<packages::AttentionTween>()) tween->setEnabled(pulse);
  // A tween stopped in mid-pulse would leave the button at an odd size, so the scale goes back to
  // 1.
  if (!pulse) button->transform().setLocalScale(glm::vec3(1.f));
}

// Keeps the two marks, the flag and the shoot button in step: the button is locked while onFrame
// does the shooting. The stored AutoFire preference is not written here.
void LevelController::setAutoFire(bool on) {
  show(On, on);
  show(Off, !on);
  isAutoFire = on;
  if (engine::ui::Button* b = shootButton.get()) b->interactable = !on;
}

// May return null, so callers test the result before playing anything.
SoundManager* LevelController::soundPlayer(std::string_view use) {
  return world().shared<SoundManager>(use);
}

void LevelController::buttonClick() {
  if (SoundManager* sound = soundPlayer("the button click")) sound->ButtonClick();
}

PelionVantorAds* LevelController::sharedAds(std::string_view use) {
  return world().shared<PelionVantorAds>(use);
}

// --- level set-up

void LevelController::onCreate() {
  // Comes first because it may correct the stored index, and the lists below are all read with the
  // result.
  const int level = currentLevel();
  if (traits_.switchesOnAtCreation) {
    // The three lists run parallel, with one entry per level; a list with no entry for this level
    // is passed over.
    for (auto* list : {&levelsChapter1, &roadNaveMesh, &gameLevels}) {
      if (engine::SceneObject* o = entry(*list, level)) o->setActive(true);
    }
  }
  engine::SceneObject* player = Player.get();
  engine::SceneObject* start = entry(PlayerPos, level);
  // Without both objects the player stays where the scene put it.
  if (player && start) player->transform().setPosition(start->transform().position());

  const bool soundOnStored = prefs().getInt(keys::Sound, 1) == 1;
  if (soundOnStored) {
    // The listener is the world's and outlives the scene: a level before may have left it silent.
    world().audio().setListenerVolume(1.f);
    if (SoundManager* sound = soundPlayer("the gameplay music")) sound->PlayGamePlaySound();
  } else {
    // The music is not started in silence; Set_Sound starts it if the player turns the sound on
    // later.
    world().audio().setListenerVolume(0.f);
  }
  // The sound button's mark shows what is heard, also when the sound was turned off in the settings.
  show(soundOn, soundOnStored);
  show(soundOff, !soundOnStored);
  // The head-shot count belongs to one level, so it starts again from 0.
  prefs().setInt(keys::HeadShot, 0);
  // Gun 0 is marked as owned before SetWeapons reads the owned guns, so its slot is usable even
  // with a fresh profile, and startSlot can fall back on it.
  prefs().setInt(keys::gun(0), 1);
}

void LevelController::onFirstFrame() {
  PlayerProfile();
  // These lookups must come before the delayed calls run: SetWeapons fills the store found here,
  // and FindWeapon goes on to read both the manager and the store.
  shooterManager = world().findObjectOfType<shooter::ShooterManager>();
  ammoManager = world().findObjectOfType<shooter::AmmoStore>();
  thirdPersonController = world().findObjectOfType<shooter::PlayerCharacter>();
  shooterMeleeInput = world().findObjectOfType<shooter::ShooterInput>();
  // A missing preference reads as 0, which means off; a value other than 0 means on.
  setAutoFire(prefs().getInt(keys::AutoFire, 0) != 0);
  HealthPacks();
  // Here the level object was not switched on at creation. It has to be on before the LevelHandler
  // lookup below, so that a handler inside it is active by then.
  if (!traits_.switchesOnAtCreation) {
    callLater("FindWeapon", 1.0);
    if (engine::SceneObject* level = entry(gameLevels, currentLevel())) level->setActive(true);
  }
  levelHandler = world().findObjectOfType<LevelHandler>();
  const LevelHandler* handler = levelHandler.get();
  if (!handler)
    log().errorf("{}: no active LevelHandler, the kills of this level cannot be counted", typeName());
  // Without a handler the target is 0, both on screen and in the preferences.
  const int target = handler ? handler->noOffZombies : 0;
  setText(totalZombies, std::to_string(target));
  // Passing true logs a stored value that is out of range once, here; the camera's own reads pass
  // false and stay quiet.
  const float sensitivity = lookSensitivity(true);
  // Set without notification, so that showing the stored value does not pass for the player moving
  // the slider.
  if (engine::ui::Slider* slider = sentivitySlider.get()) slider->setValueWithoutNotify(sensitivity);
  prefs().setInt(keys::TotalZombies, target);
  if (traits_.switchesOnAtCreation) callLater("FindWeapon", 1.0);
  // SetWeapons has to run before FindWeapon, hence 0.1 against 1.0 seconds. FindWeapon ends in
  // WeaponReLoad, which writes the store's count back to the preferences. With 200 bullets stored,
  // SetWeapons first adds the 200 to the store, and the count then written includes them. The
  // other way round, the stored total would be overwritten before it had been handed over.
  callLater("SetWeapons", 0.1);
}

void LevelController::PlayerProfile() {
  // An avatar number outside the pictures (a damaged profile) shows the first picture.
  profile::Profile profile(prefs(), log());
  // With no pictures at all the index is 0, the size test below fails and the image keeps what it
  // has.
  const size_t avatar = profile.index(keys::Avatar, 0, avatars.size()).value_or(0);
  if (engine::ui::Image* image = playerAvatr.get(); image && avatar < avatars.size())
    image->picture = avatars[avatar];
  setText(playerName, prefs().getString(keys::Name, "Player"));
}

void LevelController::HealthPacks() {
  setText(healthPackCountText, std::to_string(prefs().getInt(keys::HealthPack, 0)));
}

// SetWeapons calls this during set-up, so the coins appear with the weapons and not on the first
// frame.
void LevelController::ShowCoins() {
  // The balance every purchase and kill reads: a fresh profile has no coins to show.
  setText(totalCoinsText, std::to_string(profile::Profile(prefs(), log()).get(keys::TotalCoins)));
}

// Opens the map for 1 and closes it for other values. Scale 0 stops scaled time, so whatever must
// run while the map is open has to wait in real time, as ActivateMapElements does.
void LevelController::ActivateMap(int value) {
  if (value == 1) {
    show(mapPanel, true);
    world().time().setScale(0.f);
  } else {
    show(mapPanel, false);
    resumeTime();
  }
}

// Flips the stored setting and changes the two marks and the listener volume along with it, so
// that what is stored, shown and heard agree. onCreate reads the same setting when the next level
// starts.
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
  // Stored as the slider gives it; lookSensitivity checks the range on reading. The camera reads
  // this preference too, so the new value applies from its next read.
  prefs().setFloat(keys::SentivitySliderValue, slider->value());
  log().info("senstivity " + engine::formatFloat(prefs().getFloat(keys::SentivitySliderValue, 0.f)));
}
