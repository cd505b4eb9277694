#include "menus/show_pending_daily_reward.h"

#include "menus/daily_rewards_interface.h"

void ShowPendingDailyReward::onActivate() {
  // The window may be one kept from an earlier visit to the menu: it is looked up now.
  if (auto* window = world().findObjectOfType<DailyRewardsInterface>()) window->OpenOverHub();
}
