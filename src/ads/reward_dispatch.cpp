#include "ads/reward_dispatch.h"

#include <string_view>

#include "ads/pelion_vantor_ads.h"
#include "level/level_controller.h"
#include "menus/game_complete.h"
#include "menus/shop.h"
#include "menus/weapon_slection.h"
#include "platform/shooter.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

// A screen the pending value addresses is not in the running scene: its value waits for a later video.
void waits(engine::Log& log, std::string_view what, std::string_view screen) {
  log.infof("reward dispatch: {} waits, no {} in the running scene", what, screen);
}

void addLive(LevelController& level, int entry, int amount) {
  if (shooter::AmmoStore* store = level.ammoManager.get()) {
    if (shooter::AmmoCounter* counter = store->counter(entry)) counter->add(amount);
  }
}

void gunVideo(engine::World& world, profile::Profile& profile) {
  if (!profile.flag(keys::Weapon)) return;
  WeaponSlection* screen = world.findObjectOfType<WeaponSlection>();
  if (!screen) return waits(world.log(), "a gun video", WeaponSlection::kType);
  profile.setInt(keys::Weapon, 0);
  screen->OnVideoComplete();
}

void shopVideos(engine::World& world, profile::Profile& profile) {
  struct Step {
    std::string_view flag;
    std::string_view packId;
    void (Shop::*grant)(int);
  };
  static constexpr Step kSteps[] = {
      {keys::Bullet, keys::BulletPackID, &Shop::OnPurchasedBullets_VideoComplete},
      {keys::Rocket, keys::RocketPackID, &Shop::OnPurchasedRockets_VideoComplete},
      {keys::Health, keys::HealthPackID, &Shop::OnPurchasedHealth_VideoComplete},
  };
  for (const Step& step : kSteps) {
    if (!profile.flag(step.flag)) continue;
    Shop* shop = world.findObjectOfType<Shop>();
    if (!shop) {
      waits(world.log(), fmt::format("a \"{}\" pack video", step.flag), Shop::kType);
      continue;
    }
    profile.setInt(step.flag, 0);
    // The shop checks the pack it is handed.
    (shop->*step.grant)(profile.getInt(step.packId, 0));
  }
}

void levelVideo(engine::World& world, profile::Profile& profile, RewardedVideoNetwork network) {
  const int id = profile.getInt(keys::AdsCallID, 0);
  if (id == 0 || id == reward_id::None) return;
  if (id == reward_id::DoubleReward) {
    GameComplete* screen = world.findObjectOfType<GameComplete>();
    if (!screen) return waits(world.log(), "a doubled level reward", GameComplete::kType);
    profile.setInt(keys::AdsCallID, reward_id::None);
    screen->DoubleYourReward();
    return;
  }
  if (id != reward_id::HealthPack && id != reward_id::Bullets && id != reward_id::Rockets) {
    world.log().errorf("reward dispatch: \"AdsCallID\" holds {}, which is no reward; nothing is granted", id);
    profile.setInt(keys::AdsCallID, reward_id::None);
    return;
  }
  LevelController* level = levelControllerOfPlayedMap(world);
  if (!level)
    return waits(world.log(), "a level reward",
                 playingCity(world) ? "GamePlayController" : "GamePlay_Desert");
  profile.setInt(keys::AdsCallID, reward_id::None);
  const bool vantor = network == RewardedVideoNetwork::Vantor;
  switch (id) {
    case reward_id::HealthPack:
      profile.add(keys::HealthPack, 1, 0);
      level->HealthPacks();
      break;
    case reward_id::Bullets:
      profile.add(keys::TotalBullets, kVideoBullets, 0);
      addLive(*level, LevelController::kBulletEntry, kVideoBullets);
      level->ShowTotalBullets();
      if (vantor) level->ShowRewardeAdded("Bullets Added");
      break;
    default:
      profile.add(keys::TotalRockets, kVideoRockets, 0);
      addLive(*level, LevelController::kRocketEntry, kVideoRockets);
      level->ShowTotalRockets();
      if (vantor) level->ShowRewardeAdded("Rockets Added");
      break;
  }
}

}  // namespace

void RewardDispatch(PelionVantorAds& ads, RewardedVideoNetwork network) {
  engine::World& world = ads.world();
  world.log().infof("reward dispatch after a {} video",
                    network == RewardedVideoNetwork::Pelion ? "Pelion" : "Vantor");
  profile::Profile profile(world.prefs(), world.log());
  gunVideo(world, profile);
  shopVideos(world, profile);
  levelVideo(world, profile, network);
}
