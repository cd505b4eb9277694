#pragma once

#include "content/daily_reward_data.h"
#include "platform/engine.h"

namespace content {

// The daily reward of the main menu: a root object of its own (it is kept across scene loads) with the
// reward component, its window and the window's card template.
engine::SceneObject& buildDailyRewardWindow(engine::World& world, const DailyRewardData& data);
// The menu's button that opens the daily reward window again once it was closed.
engine::ui::Button& addDailyRewardButton(engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 position);

}  // namespace content
