/*
 * Holds the building blocks that scenes are put together from: the shared sound and ad objects,
 * and a small set of interface helpers. The helpers build on each other: addUi makes a child with
 * a rectangle, and labels, bars and buttons add their components to what it returns. They return
 * references to parts owned by the scene, so that the caller can wire them up.
 */
#include "content/ads_parts.h"
#include "content/scenes.h"
#include "menus/sound_manager.h"

namespace content {

// Music and effects get separate sources on separate children, so the looping track and the short
// sounds do not share one player. The clips are given by name.
engine::SceneObject& addSoundManager(engine::World& world) {
  auto& root = world.createObject("SoundManager");
  auto& music = root.createChild("Music").add<engine::AudioSource>();
  music.loop = true;
  auto& effects = root.createChild("Effects").add<engine::AudioSource>();
  auto& sound = root.add<SoundManager>();
  sound.audioSourceMusic = &music;
  sound.audioSourceBtnClicks = &effects;
  sound.btnClick = "button_click";
  sound.mainMenu = "music_main_menu";
  sound.gamePlay = "music_gameplay";
  sound.uislide = "ui_slide";
  sound.gameplayStart = "gameplay_start";
  sound.gameFail = "game_fail";
  sound.gameComplete = "game_complete";
  sound.die = "player_die";
  return root;
}

void addSharedComponents(engine::World& world) {
  addSoundManager(world);
  addPelionVantorAds(world);
}

engine::SceneObject& addCanvas(engine::World& world) {
  auto& canvas = world.createObject("Canvas");
  auto& rect = canvas.add<engine::ui::Rect>();
  rect.size = engine::ui::Rect::kCanvas;
  rect.anchor = {0.5f, 0.5f};
  return canvas;
}

// The anchor is a fraction of the parent, and the position an offset from that point, with y
// growing downwards. Anchor {0.5, 1} with y -170, as the gun list has it, is the middle of the
// bottom edge, 170 up.
engine::SceneObject& addUi(engine::SceneObject& parent, std::string name, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
  auto& object = parent.createChild(std::move(name));
  auto& rect = object.add<engine::ui::Rect>();
  rect.anchor = anchor;
  rect.position = position;
  rect.size = size;
  return object;
}

engine::ui::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size) {
  auto& label = addUi(parent, std::move(name), anchor, position, size).add<engine::ui::Label>();
  label.text = std::move(text);
  return label;
}

engine::ui::Image& addFillBar(engine::SceneObject& parent, const std::string& name, std::string picture,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  // The trough a slider's fill runs in, whole whatever the bar's fill.
  addUi(parent, name + "Track", anchor, position, size).add<engine::ui::Image>().picture = "slider_track";
  // Takes the same rectangle as the track and is created after it, so the fill covers the track as
  // it grows. This image is what the caller gets, to set the fill on.
  auto& bar = addUi(parent, name, anchor, position, size).add<engine::ui::Image>();
  bar.picture = std::move(picture);
  bar.setFillAmount(0.f);
  return bar;
}

// Picture and button sit on one object, and the caption is a child of the same size, centred on
// it. The child's name "Text" is fixed because buttonCaption finds it by that name.
engine::ui::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& object = addUi(parent, std::move(name), anchor, position, size);
  object.add<engine::ui::Image>().picture = "button";
  auto& button = object.add<engine::ui::Button>();
  addLabel(object, "Text", std::move(caption), {0.5f, 0.5f}, {0.f, 0.f}, size);
  return button;
}

// Neither lookup is tested, so the button must have a child "Text" with a Label, as addButton
// makes it.
engine::ui::Label& buttonCaption(engine::ui::Button& button) {
  return *button.object().find("Text")->get<engine::ui::Label>();
}

}  // namespace content
