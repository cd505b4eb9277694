#pragma once

#include <vector>

#include "content/level_data.h"
#include "platform/engine.h"

class LevelController;

namespace content {

// The level-complete screen on the level's complete panel: objective texts and stars, the three counted
// rewards, the double-reward button and the way out (menu, replay, next), which shows once the total is
// paid. `levels` are the map's levels, whose objectives and rewards the screen's tables take.
void addLevelCompleteScreen(engine::SceneObject& panel, LevelController& level,
                            const std::vector<LevelInfo>& levels);

}  // namespace content
