#include "content/scenes.h"

namespace content {

void registerScenes(engine::World& world) { registerStartScenes(world); }

}  // namespace content
