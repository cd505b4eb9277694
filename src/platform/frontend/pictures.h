#pragma once

#include <string_view>

#include "platform/frontend/pixmap.h"

namespace frontend {

// The interface's pictures, drawn at start-up from their ids (no art files): panels, buttons, inputs and
// sliders; avatars ("avatar_<n>"), gifts ("gift_<n>"), rewards in coins ("reward_<n>", more coins for a
// higher n), coins, stars, guns, rockets, bullets, health packs, locks, level tiles;
// the screen's blood, fill bars and indicators. An id it does not know gets a tile of its own colour,
// so every picture the game names shows as something.
Pixmap makePicture(std::string_view id);

}  // namespace frontend
