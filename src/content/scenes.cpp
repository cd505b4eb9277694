#include "content/scenes.h"

#include "content/level_scenes.h"

namespace content {

std::filesystem::path defaultContentDir() {
  return GRAVEFIRE_CONTENT_DIR;
}

void registerScenes(engine::World& world, const std::filesystem::path& contentDir) {
  world.service<ContentFolder>().setPath(contentDir);
  registerStartScenes(world);
  registerLevelScenes(world);
}

}  // namespace content
