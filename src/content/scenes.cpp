/*
 * Loads the game's data files and registers the scenes built from them. The data is held in shared
 * pointers to const, so the scenes can share one copy that none of them changes; the levels, for
 * instance, go to both the level scenes and the main menu.
 */
#include "content/scenes.h"

#include "content/level_scenes.h"
#include "content/menu_scenes.h"

namespace content {

std::filesystem::path defaultContentDir() {
  return GRAVEFIRE_CONTENT_DIR;
}

void registerScenes(engine::World& world, const std::filesystem::path& contentDir) {
  // Set before any loading, so the world's folder matches the data read below.
  world.service<ContentFolder>().setPath(contentDir);
  // Bad data is logged and thrown as a DataError: the game does not start with it.
  try {
    auto levels = std::make_shared<const LevelData>(loadLevelData(contentDir));
    auto menus = std::make_shared<const MenuData>(loadMenuData(contentDir, LevelData::kLevelsPerMap));
    registerStartScenes(world, menus);
    registerLevelScenes(world, levels);
    auto daily = std::make_shared<const DailyRewardData>(loadDailyRewardData(contentDir));
    registerMainMenuScene(world, levels, menus, daily,
                          std::make_shared<const ShopData>(loadShopData(contentDir)));
  } catch (const DataError& e) {
    // The start and level scenes may already be registered when later data fails, so the world is
    // left partly filled and the error must reach the caller.
    world.log().error(e.what());
    throw;
  }
}

}  // namespace content
