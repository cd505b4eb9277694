#include "level/level_handler.h"

void LevelHandler::describe(engine::Describe<LevelHandler>& d) {
  d.field("noOffZombies", &LevelHandler::noOffZombies);
  d.field("levelZombies", &LevelHandler::levelZombies);
  d.field("levelZombiesPos", &LevelHandler::levelZombiesPos);
}

void LevelHandler::onFirstFrame() {
  for (size_t i = 0; i < levelZombiesPos.size(); ++i) {
    // A short template list or a removed marker is a fault of the scene: say so and create the rest.
    if (i >= levelZombies.size() || !levelZombies[i]) {
      log().errorf("{}: no zombie template for spawn marker {}", object().path(), i);
      continue;
    }
    engine::SceneObject* marker = levelZombiesPos[i].get();
    if (!marker) {
      log().errorf("{}: spawn marker {} is gone", object().path(), i);
      continue;
    }
    world().instantiate(levelZombies[i], marker->transform().position(), marker->transform().rotation());
  }
}
