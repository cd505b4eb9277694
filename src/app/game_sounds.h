#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/frontend/sound_synth.h"

namespace app {

// The window's own sounds for the player's guns (the game names no clip for a shot).
inline constexpr std::string_view kGunShotClip = "gun_shot";
inline constexpr std::string_view kRocketLaunchClip = "rocket_launch";

// Every clip the game plays, by its id, as the window synthesises it: music for the menus and the levels,
// the interface's clicks, the level's start and end, the zombies' voices.
std::map<std::string, frontend::SoundRecipe> gameSounds();

}  // namespace app
