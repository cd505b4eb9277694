#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/reward_dispatch_screens.h"
#include "platform/engine.h"
#include "platform/shooter.h"

// The level-complete panel of both level scenes. When the panel opens it shows the level's three
// objectives with a star for each one met, pays the level's reward into the coin balance, counts the
// mission, kill and total rewards up one after the other and then shows the way out. A rewarded video
// doubles the reward: the doubled amount is paid as soon as the video completes and then counted up on
// screen. Every payment is stored before it is shown, so leaving the level at any moment keeps it.
class GameComplete : public engine::Component, public DoubleRewardScreen {
 public:
  static constexpr std::string_view kType = "GameComplete";
  // Coins per zombie of the level, on top of what each bullet kill paid during play.
  static constexpr int kKillReward = 200;

  struct MissionObjective {
    std::string LevelName;
    std::string star1Text;
    std::string star2Text;
    std::string star3Text;
  };

  // Per level of the map, indexed by the level index.
  std::vector<MissionObjective> missionObjectives;
  std::vector<int32_t> missionRewards;
  std::vector<float> missionHealth;       // least health at the end for the second star
  std::vector<int32_t> missionHeadShots;  // least head shots for the third star
  engine::Ref<engine::ui::Label> star1Text;
  engine::Ref<engine::ui::Label> star2Text;
  engine::Ref<engine::ui::Label> star3Text;
  engine::Ref<engine::SceneObject> star1;
  engine::Ref<engine::SceneObject> star2;
  engine::Ref<engine::SceneObject> star3;
  engine::Ref<engine::ui::Label> missionReward;
  engine::Ref<engine::ui::Label> killReward;
  engine::Ref<engine::ui::Label> totalReward;
  engine::Ref<shooter::PlayerCharacter> thirdPersonController;
  int32_t totalkillReward = 0;
  int32_t totalGameReward = 0;
  engine::Ref<engine::SceneObject> doubleRewardBtn;
  engine::Ref<engine::SceneObject> menu;
  engine::Ref<engine::SceneObject> replay;
  engine::Ref<engine::SceneObject> next;
  int32_t doubleReward = 0;
  // The stored index of the level just played on this panel's map ("CurrentLevel" in the city,
  // "CurrentLevelD" in the desert): the tables above are that map's.
  std::string currentLevelKey = "CurrentLevel";

  // The double-reward button: asks for a rewarded video.
  void CallForDoubleReward();
  // The reward dispatch, once the video asked for has been watched: pays twice the total and counts it up.
  void DoubleYourReward() override;

  static void describe(engine::Describe<GameComplete>& d);

 protected:
  void onActivate() override;

 private:
  using LabelField = engine::Ref<engine::ui::Label> GameComplete::*;

  // Counts `label` up from `from` to `target` by random steps of `stepMin` to `stepMax`, one step a
  // frame of real time, and ends showing `target`.
  engine::Sequence countUp(LabelField label, int from, int stepMin, int stepMax, int target);
  engine::Sequence waitForMissionReward(int target);
  engine::Sequence waitForKillReward();
  engine::Sequence waitFortotalReward();
  engine::Sequence waitForDoubleReward();
  // The level index, checked against the tables; level 0 (with an error line) when it is outside them.
  size_t levelIndex();
  // The stored zombie count, checked; 0 (with an error line) when it cannot be a level's.
  int storedZombies();

  engine::SequenceId doubleCount_ = 0;
};
