#pragma once

#include "content/daily_reward_data.h"
#include "platform/engine.h"

namespace content {

// The daily reward of the main menu: a root object of its own (it is kept across scene loads) with the
// reward component, its window and the window's card template.
engine::SceneObject& buildDailyRewardWindow(engine::World& world, const DailyRewardData& data);

}  // namespace content
