#pragma once

#include <filesystem>

#include "platform/engine.h"

namespace content {

// The folder the game was built with; its data unless a run names another.
std::filesystem::path defaultContentDir();

// The folder of the game's data files for one world.
class ContentFolder final : public engine::Service {
 public:
  explicit ContentFolder(engine::World&) : path_(defaultContentDir()) {}
  const std::filesystem::path& path() const { return path_; }
  void setPath(std::filesystem::path path) { path_ = std::move(path); }

 private:
  std::filesystem::path path_;
};

// Registers every scene of the game under its build index and name, built from the data under
// `contentDir`.
void registerScenes(engine::World& world, const std::filesystem::path& contentDir = defaultContentDir());

// The components every scene holds its own copy of, so that any scene runs when loaded on its own: the
// copies remove themselves when a kept shared instance already lives.
void addSharedComponents(engine::World& world);

// The shared sound player with its two sources and clips; each scene holds its own copy, which removes
// itself when a kept one already lives.
engine::SceneObject& addSoundManager(engine::World& world);

// A canvas root for a scene's interface.
engine::SceneObject& addCanvas(engine::World& world);
// A UI child with its rectangle on the reference canvas.
engine::SceneObject& addUi(engine::SceneObject& parent, std::string name, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size);
engine::ui::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size = {400.f, 48.f});
// A bar that fills from the left (`picture`, empty at first) over a dark track of its whole length, so
// that a player sees how far it has still to go; the track is "<name>Track", drawn before the bar.
engine::ui::Image& addFillBar(engine::SceneObject& parent, const std::string& name, std::string picture,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
engine::ui::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size = {240.f, 64.f});
// The caption label of a button made by addButton ("Text").
engine::ui::Label& buttonCaption(engine::ui::Button& button);
// The type of the captions on buttons whose text is long for them (a name and a price).
inline constexpr int kSmallCaption = 20;

}  // namespace content
