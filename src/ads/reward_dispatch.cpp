/*
 * Turns one completed video into whatever the stored profile says is owed. RewardDispatch opens
 * the profile over the world's preferences and hands it to three steps, which read their own
 * pending keys and look up the screen to pay through its interface. Gun and pack videos leave the
 * granting to that screen's callback, while level rewards are added to the stored totals here
 * before the screen redraws. A step that returns early does not stop the ones after it.
 */
#include "ads/reward_dispatch.h"

#include <string_view>

#include "ads/pelion_vantor_ads.h"
#include "ads/reward_dispatch_screens.h"
#include "platform/shooter.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

// A screen the pending value addresses is not in the running scene: its value waits for a later video.
void waits(engine::Log& log, std::string_view what, std::string_view screen) {
  log.infof("reward dispatch: {} waits, no {} in the running scene", what, screen);
}

// The type of the level controller of the map the stored "mode" names.
std::string_view playedController(engine::World& world) {
  return profile::Profile(world.prefs(), world.log()).playingCity() ? "GamePlayController"
                                                                    : "GamePlay_Desert";
}

// Entries of the level's ammunition store.
constexpr int kBulletEntry = 0;
constexpr int kRocketEntry = 3;

// The live screen of interface T in the running scene, the first one when several are.
template <typename T>
T* liveScreen(engine::World& world) {
  // The search runs afresh on each call and no pointer is kept, so a screen that went away with
  // its scene is not called later.
  const std::vector<T*> screens = world.findObjectsOfBase<T>();
  return screens.empty() ? nullptr : screens.front();
}

// Raises the count of the weapon in play, beside the stored total that the caller has already
// raised. Without a store or that entry the stored total alone changes, and no error is logged.
void addLive(engine::World& world, int entry, int amount) {
  if (auto* store = world.findObjectOfType<shooter::AmmoStore>()) {
    if (shooter::AmmoCounter* counter = store->counter(entry)) counter->add(amount);
  }
}

void gunVideo(engine::World& world, profile::Profile& profile) {
  if (!profile.flag(keys::Weapon)) return;
  GunVideoScreen* screen = liveScreen<GunVideoScreen>(world);
  if (!screen) return waits(world.log(), "a gun video", "weapon screen");
  // Clearing comes before the callback, so a new request that the screen registers inside
  // OnVideoComplete is not wiped afterwards.
  profile.setInt(keys::Weapon, 0);
  screen->OnVideoComplete();
}

void shopVideos(engine::World& world, profile::Profile& profile) {
  struct Step {
    keys::IntKey flag;
    keys::IntKey packId;
    void (PackVideoScreen::*grant)(int);
  };
  // Each row ties a pending flag to the pack id and callback of the same family. The row order is
  // the order of granting.
  static constexpr Step kSteps[] = {
      {keys::Bullet, keys::BulletPackID, &PackVideoScreen::OnPurchasedBullets_VideoComplete},
      {keys::Rocket, keys::RocketPackID, &PackVideoScreen::OnPurchasedRockets_VideoComplete},
      {keys::Health, keys::HealthPackID, &PackVideoScreen::OnPurchasedHealth_VideoComplete},
  };
  for (const Step& step : kSteps) {
    if (!profile.flag(step.flag)) continue;
    PackVideoScreen* shop = liveScreen<PackVideoScreen>(world);
    if (!shop) {
      waits(world.log(), fmt::format("a \"{}\" pack video", step.flag), "shop");
      // Goes on to the next family, so with no shop live each pending flag writes its own waiting
      // line and stays set.
      continue;
    }
    profile.setInt(step.flag, 0);
    // The shop checks the pack it is handed.
    (shop->*step.grant)(profile.get(step.packId));
  }
}

void levelVideo(engine::World& world, profile::Profile& profile, RewardedVideoNetwork network) {
  const int id = profile.get(keys::AdsCallID);
  if (id == 0 || id == reward_id::None) return;
  // Handled apart from the other ids because it is paid by the level-complete screen and needs no
  // level controller.
  if (id == reward_id::DoubleReward) {
    DoubleRewardScreen* screen = liveScreen<DoubleRewardScreen>(world);
    if (!screen) return waits(world.log(), "a doubled level reward", "level-complete screen");
    profile.setInt(keys::AdsCallID, reward_id::None);
    screen->DoubleYourReward();
    return;
  }
  // Tested before the level is looked up, so a bad id is cleared even outside a level. A stored 7,
  // for example, logs one error and becomes -1, and the next video passes over it silently.
  if (id != reward_id::HealthPack && id != reward_id::Bullets && id != reward_id::Rockets) {
    world.log().errorf("reward dispatch: \"AdsCallID\" holds {}, which is no reward; nothing is granted", id);
    profile.setInt(keys::AdsCallID, reward_id::None);
    return;
  }
  LevelRewardScreen* level = levelOfPlayedMap(world);
  if (!level) return waits(world.log(), "a level reward", playedController(world));
  profile.setInt(keys::AdsCallID, reward_id::None);
  const bool vantor = network == RewardedVideoNetwork::Vantor;
  switch (id) {
    case reward_id::HealthPack:
      profile.add(keys::HealthPack, 1);
      level->HealthPacks();
      break;
    case reward_id::Bullets:
      // The stored total and the live counter both rise before the display is refreshed, so it can
      // read the new figures: 50 stored bullets become 250.
      profile.add(keys::TotalBullets, kVideoBullets);
      addLive(world, kBulletEntry, kVideoBullets);
      level->ShowTotalBullets();
      if (vantor) level->ShowRewardeAdded("Bullets Added");
      break;
    // Only Rockets can arrive here, since the test above let through just three ids. A new id
    // needs both an entry in that test and a case of its own, or it would be paid as rockets.
    default:
      profile.add(keys::TotalRockets, kVideoRockets);
      addLive(world, kRocketEntry, kVideoRockets);
      level->ShowTotalRockets();
      if (vantor) level->ShowRewardeAdded("Rockets Added");
      break;
  }
}

}  // namespace

LevelRewardScreen* levelOfPlayedMap(engine::World& world) {
  const std::string_view controller = playedController(world);
  for (LevelRewardScreen* level : world.findObjectsOfBase<LevelRewardScreen>()) {
    // The interface alone does not tell the two maps apart, so the component's type name decides.
    // The cast goes sideways from the interface to the engine's component and gives null for an
    // object that isn't one, which is then passed over.
    if (auto* component = dynamic_cast<engine::Component*>(level);
        component && component->typeName() == controller)
      return level;
  }
  return nullptr;
}

void RewardDispatch(PelionVantorAds& ads, RewardedVideoNetwork network) {
  engine::World& world = ads.world();
  world.log().infof("reward dispatch after a {} video",
                    network == RewardedVideoNetwork::Pelion ? "Pelion" : "Vantor");
  profile::Profile profile(world.prefs(), world.log());
  gunVideo(world, profile);
  shopVideos(world, profile);
  levelVideo(world, profile, network);
}
