/*
 * Opening the panel reads the level's tables and the stored counts, settles the stars and the
 * reward sums, and pays the total before any animation starts. Three sequences then count the sums
 * up, each starting the next when it ends, and the last one reveals the menu, replay and next
 * objects. The sequences only display: the later ones read their sums from members, which have to
 * be set first. The double reward keeps the same order, paying first and then counting on the
 * total's label.
 */
#include "menus/game_complete.h"

#include <algorithm>
#include <limits>

#include "ads/pelion_vantor_ads.h"
#include "ads/reward_dispatch.h"
#include "ads/reward_dispatch_screens.h"
#include "menus/menu_widgets.h"
#include "menus/sound_manager.h"
#include "platform/packages.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

// Far beyond any level's zombies, and small enough that the doubled reward stays inside the integer range.
constexpr int kMostZombies = 1'000'000;
// Each pass of a count-up waits this long in real time: in practice one frame, at any time scale.
constexpr double kCountStep = 0.001;

}  // namespace

using menus::show;

void GameComplete::describe(engine::Describe<GameComplete>& d) {
  d.op("CallForDoubleReward", &GameComplete::CallForDoubleReward);
  d.op("DoubleYourReward", &GameComplete::DoubleYourReward);
  d.field("missionRewards", &GameComplete::missionRewards);
  d.field("missionHealth", &GameComplete::missionHealth);
  d.field("missionHeadShots", &GameComplete::missionHeadShots);
  d.field("star1Text", &GameComplete::star1Text);
  d.field("star2Text", &GameComplete::star2Text);
  d.field("star3Text", &GameComplete::star3Text);
  d.field("star1", &GameComplete::star1);
  d.field("star2", &GameComplete::star2);
  d.field("star3", &GameComplete::star3);
  d.field("missionReward", &GameComplete::missionReward);
  d.field("killReward", &GameComplete::killReward);
  d.field("totalReward", &GameComplete::totalReward);
  d.field("thirdPersonController", &GameComplete::thirdPersonController);
  d.field("totalkillReward", &GameComplete::totalkillReward);
  d.field("totalGameReward", &GameComplete::totalGameReward);
  d.field("doubleRewardBtn", &GameComplete::doubleRewardBtn);
  d.field("menu", &GameComplete::menu);
  d.field("replay", &GameComplete::replay);
  d.field("next", &GameComplete::next);
  d.field("doubleReward", &GameComplete::doubleReward);
  d.field("currentLevelKey", &GameComplete::currentLevelKey);
}

// The shortest of the four tables gives the bound, so an accepted index fits them all: with 10,
// 10, 9 and 10 entries the bound is 9. The fallback 0 is returned even when a table is empty,
// which the caller has to allow for.
size_t GameComplete::levelIndex() {
  const size_t levels = std::min(
      {missionObjectives.size(), missionRewards.size(), missionHealth.size(), missionHeadShots.size()});
  profile::Profile profile(prefs(), log());
  if (auto index = profile.index(currentLevelKey, 0, levels)) return *index;
  log().error("GameComplete: the rewards of level 0 are shown");
  return 0;
}

int GameComplete::storedZombies() {
  const int zombies = profile::Profile(prefs(), log()).get(keys::TotalZombies);
  if (zombies >= 0 && zombies <= kMostZombies) return zombies;
  log().errorf("GameComplete: \"totalZombies\" holds {}, which no level has; no kill reward is paid",
               zombies);
  return 0;
}

void GameComplete::onActivate() {
  const size_t level = levelIndex();
  // With an empty reward table the index is still 0, so this check ends the opening before
  // anything is looked up or paid.
  if (level >= missionRewards.size()) {
    log().error("GameComplete: the screen has no level tables");
    return;
  }
  const MissionObjective& objective = missionObjectives[level];
  menus::setText(star1Text, objective.star1Text);
  menus::setText(star2Text, objective.star2Text);
  menus::setText(star3Text, objective.star3Text);
  show(star1, true);
  const shooter::PlayerCharacter* player = thirdPersonController.get();
  show(star2, player && player->currentHealth() >= missionHealth[level]);
  show(star3, profile::Profile(prefs(), log()).get(keys::HeadShot) >= missionHeadShots[level]);
  // At the accepted limit of 1,000,000 zombies this is 200,000,000 coins, and doubling it gives
  // 400,000,000, well below the 32-bit limit of about 2,147,000,000.
  totalkillReward = storedZombies() * kKillReward;
  totalGameReward = totalkillReward + missionRewards[level];
  // Paid at once: the pause panel's way to the menu (or closing the game) during the count-up keeps it.
  profile::Profile(prefs(), log()).add(keys::TotalCoins, totalGameReward);
  startSequence(waitForMissionReward(missionRewards[level]));
  if (SoundManager* sound = menus::sound(world(), "the level-complete sound")) sound->PlayGameComplete();
}

// Each value is shown before its wait, and a step past the target ends the loop, so the final line
// settles the overshoot: from 0 to 20 with steps of 7, 8 and 8 the label reads 0, 7, 15, 20. When
// `from` is not below `target`, the target shows at once. `stepMin` has to be above zero for the
// loop to be sure to end.
engine::Sequence GameComplete::countUp(LabelField label, int from, int stepMin, int stepMax, int target) {
  for (int value = from; value < target;) {
    menus::setText(this->*label, std::to_string(value));
    co_await engine::realSeconds(kCountStep);
    value += world().random().range(stepMin, stepMax + 1);
  }
  menus::setText(this->*label, std::to_string(target));
}

engine::Sequence GameComplete::waitForMissionReward(int target) {
  co_await countUp(&GameComplete::missionReward, 0, 5, 9, target);
  startSequence(waitForKillReward());
}

engine::Sequence GameComplete::waitForKillReward() {
  co_await countUp(&GameComplete::killReward, 0, 20, 49, totalkillReward);
  startSequence(waitFortotalReward());
}

engine::Sequence GameComplete::waitFortotalReward() {
  co_await countUp(&GameComplete::totalReward, 0, 20, 49, totalGameReward);
  show(menu, true);
  show(replay, true);
  show(next, true);
}

void GameComplete::CallForDoubleReward() {
  PelionVantorAds* ads = world().shared<PelionVantorAds>("the double reward's video");
  // Registered only for a video that is shown: a refused request leaves nothing pending.
  if (ads && ads->CallVantor_Pelion_RewardeVideo()) prefs().setInt(keys::AdsCallID, reward_id::DoubleReward);
}

void GameComplete::DoubleYourReward() {
  // This comes on top of what opening the panel paid: a total of 3,000 adds 6,000 here, 9,000
  // coins in all.
  doubleReward = totalGameReward * 2;
  // Paid at once: the player may leave the level while the amount is still counting up.
  profile::Profile(prefs(), log()).add(keys::TotalCoins, doubleReward);
  // An earlier double count is stopped first, since two would write to the same label in turn.
  stopSequence(doubleCount_);
  doubleCount_ = startSequence(waitForDoubleReward());
}

engine::Sequence GameComplete::waitForDoubleReward() {
  co_await countUp(&GameComplete::totalReward, totalGameReward, 20, 49, doubleReward);
  if (engine::SceneObject* button = doubleRewardBtn.get()) {
    // The tween goes off before the scale is set, so that it can't move the button away from its
    // normal size again.
    if (auto* tween = button->get<packages::AttentionTween>()) tween->setEnabled(false);
    button->transform().setLocalScale(glm::vec3(1.f));
  }
  if (LevelRewardScreen* level = levelOfPlayedMap(world())) {
    level->ShowRewardeAdded(fmt::format("{} Coins Added", doubleReward));
  } else {
    log().error("GameComplete: no level controller of the map being played for the reward pop-up");
  }
}
