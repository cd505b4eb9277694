#pragma once

#include <map>
#include <string>

#include "platform/frontend/sound_synth.h"

namespace app {

// Every clip the game plays, by its id, as the window synthesises it: music for the menus and the levels,
// the interface's clicks, the level's start and end, the zombies' voices.
std::map<std::string, frontend::SoundRecipe> gameSounds();

}  // namespace app
