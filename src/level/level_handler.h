#pragma once

#include <vector>

#include "platform/engine.h"

// Sits on each level object: the level's kill target and the zombies it creates, one at each spawn
// marker, on its first frame.
class LevelHandler : public engine::Component {
 public:
  static constexpr std::string_view kType = "LevelHandler";

  // Zombies still to be killed; its value when the level starts is the level's kill target.
  int noOffZombies = 0;
  // Entry i is created at spawn marker i.
  std::vector<engine::Template> levelZombies;
  // The spawn markers (position and rotation); their number decides how many zombies are created.
  std::vector<engine::Ref<engine::SceneObject>> levelZombiesPos;

  static void describe(engine::Describe<LevelHandler>& d);

 protected:
  void onFirstFrame() override;
};
