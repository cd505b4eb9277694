#include "content/scenes.h"

#include "content/level_scenes.h"

namespace content {

void registerScenes(engine::World& world) {
  registerStartScenes(world);
  registerLevelScenes(world);
}

}  // namespace content
