#pragma once

#include <vector>

#include "platform/frontend/ui_view.h"

namespace engine {
class World;
}

namespace frontend {

class ConsoleSink;
class Input;

// What the window lays over the game: an advert being shown by a simulated network (full screen, with
// its countdown), the help of the keys (F1) and the log console.
void addOverlays(engine::World& world, const Input& input, const ConsoleSink* console,
                 std::vector<UiItem>& items);

// True while an advert covers the screen: the game under it takes no pointer.
bool advertShown(engine::World& world);

}  // namespace frontend
