/*
 * Holds the registered scenes in a plain list, searched from the front by index or name; a miss
 * gives nullptr.
 */
#include "platform/engine/core/scenes.h"

#include <algorithm>

namespace engine {

void SceneRegistry::add(int index, std::string name, std::function<void(World&)> build) {
  // Scenes with a negative index replace each other by name alone, so several can share -1.
  std::erase_if(scenes_,
                [&](const SceneInfo& s) { return (index >= 0 && s.index == index) || s.name == name; });
  scenes_.push_back(SceneInfo{index, std::move(name), std::move(build)});
}

const SceneInfo* SceneRegistry::byIndex(int index) const {
  for (const auto& s : scenes_) {
    if (s.index == index) return &s;
  }
  return nullptr;
}

const SceneInfo* SceneRegistry::byName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace engine
