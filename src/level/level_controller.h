#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/reward_dispatch_screens.h"
#include "level/level_offers.h"
#include "platform/engine.h"
#include "platform/shooter.h"
#include "profile/keys.h"
#include "zombies/zombie_events.h"

class LevelHandler;
class PelionVantorAds;
class NPC_Zombie_AI;
class SoundManager;

// What sets the city's level controller apart from the desert's; everything else they share.
struct MapTraits {
  std::string_view currentLevelKey;  // the level being played
  std::string_view levelNoKey;       // the highest unlocked level
  int levelScene;                    // build index of the map's level scene
  // City: the level's scenery, road and level object are switched on at creation. Desert: only the level
  // object, on the first frame; the scenery and road lists are never used.
  bool switchesOnAtCreation;
  bool zoomFlipsAiming;    // desert: the zoom button flips the aiming view
  bool aimsOnPrimaryShot;  // city: each primary shot turns the aiming view on ("DoShots")
};

// The level controller of one map: runs a level from the scene's load until the player leaves. It sets up
// the chosen level, the player's profile, sound, sensitivity and auto-fire, hands the owned guns and the
// stored ammunition to the weapon system, mirrors the loaded and reserve counts on screen and writes the
// reserves back to the profile. During play it sells supplies and heals, counts kills and head shots and
// takes the zombies' blows; it ends the level (completed or failed), pauses it and moves to other scenes.
// It is also the game's side of the weapon system (WeaponHooks) and hears its zombies (ZombieEvents).
//
// GamePlayController (city) and GamePlay_Desert (desert) are this class with their map's traits; they
// carry the same fields and operations by name.
class LevelController : public engine::Component,
                        public shooter::WeaponHooks,
                        public ZombieEvents,
                        public LevelRewardScreen {
 public:
  static constexpr int kBulletEntry = 0;  // bullets in the ammunition store
  static constexpr int kRocketEntry = 3;  // rockets in the ammunition store

  std::vector<engine::Ref<engine::SceneObject>> levelsChapter1;
  std::vector<engine::Ref<engine::SceneObject>> gameLevels;
  std::vector<engine::Ref<engine::SceneObject>> PlayerPos;
  std::vector<engine::Ref<engine::SceneObject>> roadNaveMesh;
  engine::Ref<engine::SceneObject> Player;
  engine::Ref<shooter::ShooterManager> shooterManager;
  engine::Ref<shooter::PlayerCharacter> thirdPersonController;
  engine::Ref<shooter::ShooterInput> shooterMeleeInput;
  engine::Ref<engine::SceneObject> On;
  engine::Ref<engine::SceneObject> Off;
  engine::Ref<engine::SceneObject> soundOn;
  engine::Ref<engine::SceneObject> soundOff;
  engine::Ref<engine::ui::Button> shootButton;
  bool isAutoFire = false;
  engine::Ref<shooter::Weapon> shooterWeapon;
  engine::Ref<shooter::AmmoStore> ammoManager;
  engine::Ref<engine::ui::Label> ammoCountText;
  engine::Ref<engine::ui::Label> totalAmmoText;
  bool isEnemy = false;
  std::vector<engine::Ref<shooter::EquipSlot>> playerWeapons;
  std::vector<engine::Ref<engine::SceneObject>> gamePanels;
  engine::Ref<engine::ui::Label> totalCoinsText;
  engine::Ref<engine::SceneObject> noCashPanel;
  engine::Ref<engine::SceneObject> getBulletsBtn;
  engine::Ref<engine::SceneObject> getRocketsBtn;
  engine::Ref<engine::SceneObject> waitPanel;
  engine::Ref<engine::ui::Label> healthPackCountText;
  engine::Ref<engine::SceneObject> healthPackpanel;
  engine::Ref<engine::SceneObject> healthFull;
  engine::Ref<engine::SceneObject> bulletPackPanel;
  engine::Ref<engine::SceneObject> rocketPackPanel;
  std::vector<std::string> avatars;
  engine::Ref<engine::ui::Image> playerAvatr;
  engine::Ref<engine::ui::Label> playerName;
  engine::Ref<engine::SceneObject> headShot;
  engine::Ref<engine::ui::Label> totalZombies;
  engine::Ref<engine::ui::Label> killedZombies;
  engine::Ref<engine::ui::Label> outOfAmmo;
  engine::Ref<engine::SceneObject> mapPanel;
  engine::Ref<LevelHandler> levelHandler;
  engine::Ref<engine::ui::Slider> sentivitySlider;
  bool isGameComplete = false;
  engine::Ref<engine::ui::Label> rewardDescription;
  engine::Ref<engine::SceneObject> rewardPopup;
  engine::Ref<engine::SceneObject> rateUsPopup;
  std::vector<engine::Ref<NPC_Zombie_AI>> zombies;
  std::vector<engine::Ref<NPC_Zombie_AI>> nPC_Zombie_AIs;
  int newNum = 0;
  // What the level sells, from the game's offer table; without one nothing is sold.
  std::optional<LevelOffers> offers;

  // --- level set-up
  void PlayerProfile();
  void HealthPacks() override;
  void ShowCoins();
  void ActivateMap(int value);
  void Set_Sound();
  void Set_sentivitySlider();

  // --- weapons and ammunition
  void SetWeapons();
  void FindWeapon();
  void WeaponReLoad();
  void WeaponAmmoCount();
  int TotalAmmo();
  void ShowTotalBullets() override;
  void ShowTotalRockets() override;
  void CallOutOffAmmo();
  void ZoomGun();
  void AutoFire();

  // --- in-level supplies and healing
  void GetBullets();
  void CancelBulletPanel();
  void PurchasedBullets();
  void GetRockets();
  void CancelRocketPanel();
  void PurchasedRockets();
  void GetHealth();
  void PurchaseHealth();
  void CancelHealthPackPanel();
  void HealOnCoins();
  void HealPlayerAfterWait();
  void Active_AI_AfterHeal();
  void WatchAVideo(int index);
  void ShowRewardeAdded(std::string description) override;

  // --- the level's outcome and navigation
  // A zombie died: counts the kill and, once none remain, moves the level to its end.
  void CheckLevelComplete();
  // A bullet struck a zombie that was hit in the head.
  void headShotCount();
  // A zombie's blow landed.
  void PlayerHealth();
  void GameComplete();
  void GameFail();
  void RateUsYes();
  void RateUsNo();
  void PasueGame();
  void ResumeGame();
  void ReplayGame();
  void GoToMenu();
  void NextLevel();

  // --- the zombies' reports: a kill counts, a head shot counts, a blow hurts the player
  void onZombieKilled(NPC_Zombie_AI& zombie) override;
  void onZombieHeadShot(NPC_Zombie_AI& zombie) override;
  void onZombieBlow(NPC_Zombie_AI& zombie) override;

  // --- the weapon system's moments
  bool allowPrimaryShot(shooter::ShooterManager& manager, shooter::Weapon& weapon) override;
  void afterPrimaryShot(shooter::ShooterManager& manager, shooter::Weapon& weapon) override;
  void onShot(shooter::ShooterManager& manager, shooter::Weapon& weapon, bool hasUnloadedAmmo) override;
  bool allowAutoReload(shooter::Weapon& weapon) override;
  bool allowReload(shooter::ShooterManager& manager, shooter::Weapon& weapon) override;
  void afterReloadRequest(shooter::ShooterManager& manager) override;
  std::optional<int> refillAmount(shooter::Weapon& weapon, int need) override;
  void afterRefill(shooter::Weapon& weapon) override;
  void onReloadFinished(shooter::Weapon& weapon) override;
  bool onReloadControl(shooter::ShooterInput& input) override;
  void afterWeaponSwitch(shooter::ShooterManager& manager) override;
  std::optional<int> startSlot(shooter::EquipArea& area) override;
  glm::vec2 lookSpeedAddition(shooter::CameraLook& look) override;

 protected:
  explicit LevelController(const MapTraits& traits) : traits_(traits) {}

  template <typename Self>
  static void describeLevelController(engine::Describe<Self>& d);

  void onCreate() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  // The stored level index, checked against the level lists.
  int currentLevel();
  // The stored look sensitivity within the sliders' range; with `report`, an error line for a stored
  // value outside it.
  float lookSensitivity(bool report);
  // The weapon the displays follow: the one FindWeapon found, else the shooter manager's.
  shooter::Weapon* heldWeapon() const;
  bool holdsRocketLauncher() const;
  int storeCount(int index) const;
  void showAttention(engine::SceneObject* button, bool pulse);
  void setText(const engine::Ref<engine::ui::Label>& label, const std::string& text);
  void show(const engine::Ref<engine::SceneObject>& object, bool shown);
  void setAutoFire(bool on);
  // The shared sound player; an error line when no scene has held one.
  SoundManager* soundPlayer(std::string_view use);
  void buttonClick();
  // The failure sequence: the fail panel 3 s after the defeat.
  engine::Sequence WaitForFail();
  // The shared ad component; nullptr (with an error line naming `use`) when no scene has held one.
  PelionVantorAds* sharedAds(std::string_view use);
  void destroyInputDeviceManager();
  // The one purchase step of the offers: with more coins than the offer's price, sells it; else shows
  // noCashPanel. The click sound either way.
  void purchase(Offer LevelOffers::*row, const std::function<void(const Offer&)>& give);
  // Takes the price, runs `give`, shows the balance, hides the offer's panel and shows its notice.
  void sell(const Offer& offer, const std::function<void(const Offer&)>& give);
  // Adds to a stored total and to its counter of the ammunition store.
  void addAmmo(profile::keys::IntKey key, int storeEntry, int amount);
  void showPopup(const std::string& description);
  // Lets the level's time run again, unless the pause panel or the map, either of which stops it, is still
  // open over the level.
  void resumeTime();
  // A panel's open or close button: the panel, then the click sound.
  void showWithClick(const engine::Ref<engine::SceneObject>& panel, bool shown);

  // Entry i of a list of the scene's references; nullptr past its end or when it is empty.
  template <typename T>
  static T* entry(const std::vector<engine::Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
  }

  const MapTraits& traits_;
  // Set while GameComplete takes the player's last health: the death notification this causes (wired to
  // GameFail in the level scene) is not a defeat.
  bool endingByCompletion_ = false;
};

class GamePlayController final : public LevelController {
 public:
  static constexpr std::string_view kType = "GamePlayController";
  static constexpr MapTraits kTraits{"CurrentLevel", "LevelNo", 2, true, false, true};
  GamePlayController() : LevelController(kTraits) {}
  bool runsCityMap() const override { return true; }
  static void describe(engine::Describe<GamePlayController>& d);
};

class GamePlay_Desert final : public LevelController {
 public:
  static constexpr std::string_view kType = "GamePlay_Desert";
  static constexpr MapTraits kTraits{"CurrentLevelD", "LevelNoD", 3, false, true, false};
  GamePlay_Desert() : LevelController(kTraits) {}
  bool runsCityMap() const override { return false; }
  static void describe(engine::Describe<GamePlay_Desert>& d);
};

// Whether the stored "mode" names the city map (1); any other value, or none, is the desert.
bool playingCity(engine::World& world);
