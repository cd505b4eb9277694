#pragma once

#include <memory>

#include "content/level_data.h"
#include "platform/engine.h"

class LevelController;

namespace content {

// Build indices and names of the two level scenes.
inline constexpr int kCityLevelScene = 2;
inline constexpr int kDesertLevelScene = 3;
inline constexpr std::string_view kCityLevelName = "CityLevel";
inline constexpr std::string_view kDesertLevelName = "DesertLevel";

// Reads the level data under the world's content folder (`ContentFolder`) and registers the city and desert
// level scenes built from it. Bad data is logged and thrown as a DataError: the game does not start with it.
void registerLevelScenes(engine::World& world);
void registerLevelScenes(engine::World& world, std::shared_ptr<const LevelData> data);

// A zombie of `kind` as a level creates it at a spawn marker: hit zones "bodyparts" and "head" (each with
// its hit effect as an inactive first child), health bar, coin and smoke effects as inactive children,
// navigation agent, animation controller, rigid body, sound source and map marker.
engine::Template zombieTemplate(const ZombieKind& kind);

// The level's interface on a canvas, its panels and buttons wired to `controller` by operation name; the
// offers' panels and the paid heal's button carry the captions of `offers`.
void buildLevelHud(engine::World& world, LevelController& controller, const std::vector<LevelInfo>& levels,
                   const LevelOffers& offers);

}  // namespace content
