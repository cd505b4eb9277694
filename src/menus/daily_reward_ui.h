#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "menus/reward.h"
#include "platform/engine.h"

// One card of the daily reward window: the day, what it gives, and whether it is claimed, claimable now
// or still ahead.
class DailyRewardUI : public engine::Component {
 public:
  static constexpr std::string_view kType = "DailyRewardUI";
  enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

  bool showRewardName = false;
  engine::Ref<engine::ui::Label> textDay;
  engine::Ref<engine::ui::Label> textReward;
  engine::Ref<engine::ui::Image> imageRewardBackground;
  engine::Ref<engine::ui::Image> imageReward;
  glm::vec4 colorClaim{1.f};
  glm::vec4 colorUnclaimed{1.f};
  engine::Ref<engine::ui::Image> highlight;
  std::vector<engine::Ref<engine::SceneObject>> dayGifts;  // one gift picture per day, 1 to 6
  int day = 0;                                             // 1-based
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_AVAILABLE;

  // Shows the day, the amount with its unit (or the day's gift picture) and the reward's picture.
  void Initialize();
  // Shows the state: highlighted when claimable, coloured and marked "Reward Claimed" once claimed.
  void Refresh();

  static void describe(engine::Describe<DailyRewardUI>& d);
};
