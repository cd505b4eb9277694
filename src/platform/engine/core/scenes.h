#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class SceneObject;

// A scene is a builder function registered under a build index and a name.
struct SceneInfo {
  int index = -1;
  std::string name;
  std::function<void(World&)> build;
};

class SceneRegistry {
 public:
  // A later registration under the same index or name replaces the earlier one.
  void add(int index, std::string name, std::function<void(World&)> build);
  const SceneInfo* byIndex(int index) const;
  const SceneInfo* byName(std::string_view name) const;
  const std::vector<SceneInfo>& all() const { return scenes_; }

 private:
  std::vector<SceneInfo> scenes_;
};

// A background scene load. Progress climbs to 0.9 and is held there until activation is allowed; the
// switch happens at the end of a frame, after which isDone() answers true and progress() 1.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class World;
  std::string scene_;
  float progress_ = 0.f;
  bool done_ = false;
  int64_t startedRealNs_ = 0;
};

// A template creates a prepared object; World::instantiate places a copy and brings it to life.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
