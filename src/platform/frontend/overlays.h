#pragma once

#include <vector>

#include <glm/vec4.hpp>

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

// True while an advert covers the screen: the game under it takes no pointer and no keys.
bool advertShown(engine::World& world);

// The advert's own control, top right: skip a video (forgoing its reward) or close an interstitial.
inline constexpr glm::vec4 kAdvertControl{1050.f, 24.f, 206.f, 60.f};

// The viewer skips or closes the advert on top, as its control does.
void endAdvert(engine::World& world);

}  // namespace frontend
