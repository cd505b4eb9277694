#include <algorithm>

#include "content/level_complete_panel.h"
#include "content/level_scenes.h"
#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "level/activate_map_elements.h"
#include "level/heal_player.h"
#include "level/hide_obj.h"
#include "level/level_controller.h"
#include "platform/packages.h"
#include "platform/shooter.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::ui::Button;
using engine::ui::Label;

constexpr glm::vec2 kCentre{0.5f, 0.5f};

SceneObject& addPanel(SceneObject& canvas, std::string name, glm::vec2 size = {640.f, 420.f}) {
  SceneObject& panel = addUi(canvas, std::move(name), kCentre, {0.f, 0.f}, size);
  panel.add<engine::ui::Image>().picture = "panel";
  panel.setActive(false);
  return panel;
}

// A notice that shows for a moment and hides itself.
void hidesAfter(SceneObject& object, float seconds) {
  object.add<HideObj>().time = seconds;
  object.setActive(false);
}

// An on-screen control of the weapon system.
Button& addTouchButton(SceneObject& canvas, std::string name, std::string caption, std::string control,
                       glm::vec2 anchor, glm::vec2 position) {
  Button& button = addButton(canvas, std::move(name), std::move(caption), anchor, position, {120.f, 120.f});
  auto& touch = button.object().add<shooter::TouchButton>();
  touch.button = std::move(control);
  button.onClick.add(touch, "Tap");
  return button;
}

// A button that pulses while its offer is worth a look.
SceneObject& addOfferButton(SceneObject& canvas, LevelController& level, std::string name,
                            std::string caption, glm::vec2 position, std::string_view op) {
  Button& button = addButton(canvas, std::move(name), std::move(caption), {1.f, 0.f}, position);
  button.onClick.add(level, op);
  button.object().add<packages::AttentionTween>().setEnabled(false);
  return button.object();
}

// A popup that closes by itself after a moment or at its button.
void closesAfter(SceneObject& popup, Button& close, float seconds) {
  auto& hide = popup.add<HideObj>();
  hide.time = seconds;
  close.onClick.add(hide, "hideObjects");
}

// An offer panel: buy with coins, watch a video for reward `videoId`, or close.
SceneObject& addOfferPanel(SceneObject& canvas, LevelController& level, std::string name, std::string text,
                           std::string_view buy, int videoId, std::string_view close) {
  SceneObject& panel = addPanel(canvas, std::move(name));
  addLabel(panel, "Text", std::move(text), kCentre, {0.f, -120.f});
  addButton(panel, "BuyButton", "Buy", kCentre, {-140.f, 60.f}).onClick.add(level, buy);
  Button& watch = addButton(panel, "WatchButton", "Watch a video", kCentre, {140.f, 60.f});
  watch.onClick.add(level, "WatchAVideo", videoId);
  guardVideoButton(watch);
  addButton(panel, "CloseButton", "Close", kCentre, {0.f, 160.f}).onClick.add(level, close);
  return panel;
}

// A pair of indicators under a button, one for each state; the scene shows the first state.
void addIndicators(SceneObject& button, engine::Ref<SceneObject>& on, engine::Ref<SceneObject>& off,
                   bool onShown) {
  SceneObject& a = addUi(button, "On", kCentre, {0.f, -40.f}, {24.f, 24.f});
  a.add<engine::ui::Image>().picture = "indicator_on";
  SceneObject& b = addUi(button, "Off", kCentre, {0.f, -40.f}, {24.f, 24.f});
  b.add<engine::ui::Image>().picture = "indicator_off";
  a.setActive(onShown);
  b.setActive(!onShown);
  on = a;
  off = b;
}

// The player card and the level counters along the top.
void addPlayerCard(SceneObject& canvas, LevelController& level) {
  SceneObject& avatar = addUi(canvas, "PlayerAvatar", {0.f, 0.f}, {48.f, 48.f}, {80.f, 80.f});
  level.playerAvatr = avatar.add<engine::ui::Image>();
  level.avatars = {"avatar_0", "avatar_1", "avatar_2", "avatar_3", "avatar_4", "avatar_5"};
  level.playerName = addLabel(canvas, "PlayerName", "", {0.f, 0.f}, {240.f, 30.f}, {260.f, 40.f});
  // Each number after its caption, so that coins, health packs and the zombies killed of the level's
  // target tell themselves apart.
  constexpr glm::vec2 kLeft{0.f, 0.f}, kTop{0.5f, 0.f};
  addCaption(canvas, "CoinsCaption", "Coins", kLeft, {150.f, 70.f}, {80.f, 40.f});
  level.totalCoinsText = addLabel(canvas, "Coins", "", kLeft, {250.f, 70.f}, {100.f, 40.f});
  addCaption(canvas, "HealthPacksCaption", "Health packs", kLeft, {370.f, 70.f}, {140.f, 40.f});
  level.healthPackCountText = addLabel(canvas, "HealthPacks", "", kLeft, {480.f, 70.f}, {80.f, 40.f});
  addCaption(canvas, "ZombiesCaption", "Zombies", kTop, {-160.f, 30.f}, {110.f, 40.f});
  level.killedZombies = addLabel(canvas, "KilledZombies", "0", kTop, {-60.f, 30.f}, {80.f, 40.f});
  addCaption(canvas, "ZombiesOf", "of", kTop, {0.f, 30.f}, {40.f, 40.f});
  level.totalZombies = addLabel(canvas, "TotalZombies", "", kTop, {60.f, 30.f}, {80.f, 40.f});
}

// The ammunition counts, the weapon system's controls and the level's own buttons.
void addControls(SceneObject& canvas, LevelController& level, const LevelOffers& offers) {
  // Ammunition.
  // The magazine and the reserve, over the next-weapon button.
  level.ammoCountText = addLabel(canvas, "AmmoCount", "", {1.f, 1.f}, {-200.f, -365.f}, {100.f, 40.f});
  level.totalAmmoText = addLabel(canvas, "TotalAmmo", "", {1.f, 1.f}, {-100.f, -365.f}, {100.f, 40.f});
  level.getBulletsBtn =
      addOfferButton(canvas, level, "GetBulletsButton", "+Bullets", {-120.f, 200.f}, "GetBullets");
  level.getRocketsBtn =
      addOfferButton(canvas, level, "GetRocketsButton", "+Rockets", {-120.f, 200.f}, "GetRockets");
  level.getRocketsBtn->setActive(false);

  // The weapon system's controls.
  level.shootButton = addTouchButton(canvas, "ShootButton", "Fire", "Fire", {1.f, 1.f}, {-120.f, -140.f});
  addTouchButton(canvas, "ReloadButton", "Reload", "LB", {1.f, 1.f}, {-260.f, -100.f});
  addTouchButton(canvas, "NextWeaponButton", "Next", "NextWeapon", {1.f, 1.f}, {-120.f, -280.f});

  // The level's own switches.
  addButton(canvas, "ZoomButton", "Zoom", {1.f, 1.f}, {-400.f, -100.f}, {100.f, 80.f})
      .onClick.add(level, "ZoomGun");
  Button& autoFire = addButton(canvas, "AutoFireButton", "Auto", {1.f, 1.f}, {-520.f, -100.f}, {100.f, 80.f});
  autoFire.onClick.add(level, "AutoFire");
  addIndicators(autoFire.object(), level.On, level.Off, false);
  Button& sound = addButton(canvas, "SoundButton", "Sound", {1.f, 0.f}, {-80.f, 60.f}, {100.f, 80.f});
  sound.onClick.add(level, "Set_Sound");
  addIndicators(sound.object(), level.soundOn, level.soundOff, true);
  addButton(canvas, "MapButton", "Map", {1.f, 0.f}, {-200.f, 60.f}, {100.f, 80.f})
      .onClick.add(level, "ActivateMap", 1);
  addButton(canvas, "PauseButton", "Pause", {1.f, 0.f}, {-320.f, 60.f}, {100.f, 80.f})
      .onClick.add(level, "PasueGame");
  addButton(canvas, "HealthButton", "Health", {0.f, 1.f}, {100.f, -100.f}, {120.f, 80.f})
      .onClick.add(level, "GetHealth");
  // Wider, in a smaller type: the caption carries the price.
  Button& heal = addButton(canvas, "HealOnCoinsButton", offers.paidHeal.captionText(), {0.f, 1.f},
                           {250.f, -100.f}, {140.f, 80.f});
  heal.onClick.add(level, "HealOnCoins");
  buttonCaption(heal).fontSize = kSmallCaption;
}

// Notices that vanish by themselves, and the screen blood.
void addNotices(SceneObject& canvas, LevelController& level) {
  SceneObject& banner = addUi(canvas, "HeadShot", {0.5f, 0.3f}, {0.f, 0.f}, {300.f, 80.f});
  banner.add<engine::ui::Image>().picture = "headshot";
  hidesAfter(banner, 1.5f);
  level.headShot = banner;
  level.outOfAmmo = addLabel(canvas, "OutOfAmmo", "Out of ammo", {0.5f, 0.6f}, {0.f, 0.f});
  hidesAfter(level.outOfAmmo->object(), 2.f);
  SceneObject& blood = addUi(canvas, "Blood", kCentre, {0.f, 0.f}, engine::ui::Rect::kCanvas);
  blood.add<engine::ui::Image>().picture = "screen_blood";
  blood.add<packages::BloodOverlay>();
}

// The pause, fail and level-complete panels (gamePanels, in that order).
void addGamePanels(SceneObject& canvas, LevelController& level, const std::vector<LevelInfo>& levels) {
  SceneObject& pause = addPanel(canvas, "PausePanel");
  auto& slider =
      addUi(pause, "SensitivitySlider", kCentre, {0.f, -80.f}, {400.f, 40.f}).add<engine::ui::Slider>();
  slider.maxValue = profile::keys::kMaxSentivity;
  slider.onValueChanged.add(level, "Set_sentivitySlider");
  level.sentivitySlider = slider;
  addButton(pause, "ResumeButton", "Resume", kCentre, {0.f, 20.f}).onClick.add(level, "ResumeGame");
  addButton(pause, "ReplayButton", "Replay", kCentre, {-140.f, 120.f}).onClick.add(level, "ReplayGame");
  addButton(pause, "MenuButton", "Menu", kCentre, {140.f, 120.f}).onClick.add(level, "GoToMenu");
  SceneObject& fail = addPanel(canvas, "FailPanel");
  addLabel(fail, "Title", "You died", kCentre, {0.f, -120.f});
  addButton(fail, "ReplayButton", "Replay", kCentre, {-140.f, 120.f}).onClick.add(level, "ReplayGame");
  addButton(fail, "MenuButton", "Menu", kCentre, {140.f, 120.f}).onClick.add(level, "GoToMenu");
  SceneObject& complete = addPanel(canvas, "CompletePanel", {800.f, 560.f});
  addLabel(complete, "Title", "Level complete", kCentre, {0.f, -220.f});
  addLevelCompleteScreen(complete, level, levels);
  level.gamePanels = {engine::Ref<SceneObject>(pause), engine::Ref<SceneObject>(fail),
                      engine::Ref<SceneObject>(complete)};
}

// The supplies' panels: the three offers, then what answers a purchase over them (no cash, the paid heal's
// wait, health full, the reward popup), each drawn over the offer it was asked from and taking its clicks.
void addSupplyPanels(SceneObject& canvas, LevelController& level, const LevelOffers& offers) {
  level.healthPackpanel = addOfferPanel(canvas, level, "HealthPackPanel", offers.healthPack.captionText(),
                                        "PurchaseHealth", 1, "CancelHealthPackPanel");
  level.bulletPackPanel = addOfferPanel(canvas, level, "BulletPackPanel", offers.bulletPack.captionText(),
                                        "PurchasedBullets", 2, "CancelBulletPanel");
  level.rocketPackPanel = addOfferPanel(canvas, level, "RocketPackPanel", offers.rocketPack.captionText(),
                                        "PurchasedRockets", 3, "CancelRocketPanel");

  SceneObject& noCash = addPanel(canvas, "NoCashPanel", {480.f, 240.f});
  addLabel(noCash, "Text", "Not enough coins", kCentre, {0.f, -40.f});
  closesAfter(noCash, addButton(noCash, "CloseButton", "OK", kCentre, {0.f, 60.f}), 2.f);
  level.noCashPanel = noCash;

  // The fill picture stays full: the panel closes when the paid heal comes, or at its button.
  SceneObject& wait = addPanel(canvas, "WaitPanel", {480.f, 240.f});
  auto& countdown = wait.add<HealPlayer>();
  countdown.timerTrext = addLabel(wait, "Timer", "10", kCentre, {0.f, -40.f});
  auto& fill = addUi(wait, "Filler", kCentre, {0.f, 20.f}, {300.f, 20.f}).add<engine::ui::Image>();
  fill.picture = "wait_fill";
  countdown.filer = fill;
  addButton(wait, "CloseButton", "Close", kCentre, {0.f, 80.f}).onClick.add(countdown, "CancelHeal");
  level.waitPanel = wait;

  SceneObject& healthFull = addUi(canvas, "HealthFull", {0.5f, 0.4f}, {0.f, 0.f}, {360.f, 60.f});
  healthFull.add<Label>().text = "Health is full";
  hidesAfter(healthFull, 2.f);
  level.healthFull = healthFull;

  SceneObject& reward = addPanel(canvas, "RewardPopup", {480.f, 240.f});
  level.rewardDescription = addLabel(reward, "Description", "", kCentre, {0.f, -40.f});
  closesAfter(reward, addButton(reward, "OkButton", "OK", kCentre, {0.f, 60.f}), 2.f);
  level.rewardPopup = reward;
}

// The rate prompt before the end of some levels.
void addRateUsPopup(SceneObject& canvas, LevelController& level) {
  SceneObject& rate = addPanel(canvas, "RateUsPopup", {480.f, 240.f});
  addLabel(rate, "Text", "Enjoying the game? Rate us!", kCentre, {0.f, -40.f});
  // Agreeing to rate opens the store page and then goes on to the level's end as declining does.
  Button& yes = addButton(rate, "YesButton", "Yes", kCentre, {-120.f, 60.f});
  yes.onClick.add(level, "RateUsYes");
  yes.onClick.add(level, "RateUsNo");
  addButton(rate, "NoButton", "No", kCentre, {120.f, 60.f}).onClick.add(level, "RateUsNo");
  level.rateUsPopup = rate;
}

// The full-screen map: markers are drawn under its container while it is open.
void addMapPanel(SceneObject& canvas, LevelController& level, const std::vector<LevelInfo>& levels) {
  SceneObject& map = addPanel(canvas, "MapPanel", engine::ui::Rect::kCanvas);
  SceneObject& markers = addUi(map, "Markers", kCentre, {0.f, 0.f}, {1120.f, 600.f});
  auto& minimap = map.add<packages::Minimap>();
  minimap.container = markers;
  glm::vec2 extent{0.f};
  for (const LevelInfo& l : levels) {
    extent =
        glm::max(extent, glm::vec2(static_cast<float>(l.map.width()), static_cast<float>(l.map.height())) *
                             LevelMap::kCellSize);
  }
  minimap.worldMin = {0.f, 0.f};
  minimap.worldMax = extent;
  auto& elements = map.add<ActivateMapElements>();
  elements.parent = markers;
  // Wider than the HUD buttons: placed so that its right edge stays 10 px inside the screen.
  Button& close = addButton(map, "CloseButton", "Close", {1.f, 0.f}, {-130.f, 60.f});
  close.onClick.add(level, "ActivateMap", 0);
  close.onClick.add(elements, "De_Active_AI_");
  level.mapPanel = map;
}

}  // namespace

void buildLevelHud(engine::World& world, LevelController& level, const std::vector<LevelInfo>& levels,
                   const LevelOffers& offers) {
  SceneObject& canvas = addCanvas(world);
  addPlayerCard(canvas, level);
  addControls(canvas, level, offers);
  addNotices(canvas, level);
  addGamePanels(canvas, level, levels);
  addSupplyPanels(canvas, level, offers);
  addRateUsPopup(canvas, level);
  addMapPanel(canvas, level, levels);
}

}  // namespace content
