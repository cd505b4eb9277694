#pragma once

#include <vector>

#include "content/level_data.h"
#include "platform/engine.h"

class WeaponSlection;

namespace content {

// The weapon screen on the main menu's weapon panel, its gun list taken from the level's guns in their
// order, so that gun n here is slot n of the level's weapon system.
WeaponSlection& addWeaponScreen(engine::SceneObject& panel, const std::vector<GunInfo>& guns);

// A notice over a menu panel, hidden until shown: a picture, its text (the child "Text") and an OK button
// that hides it again.
engine::SceneObject& addNotice(engine::SceneObject& panel, std::string name, std::string text,
                               glm::vec2 size = {480.f, 240.f});

}  // namespace content
