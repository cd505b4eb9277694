#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class SoundManager;

// Small steps every menu screen takes on the widgets its scene gave it; a reference the scene left empty
// is skipped.
namespace menus {

inline void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

inline void setText(const engine::Ref<engine::ui::Label>& label, std::string text) {
  if (engine::ui::Label* l = label.get()) l->text = std::move(text);
}

inline void setPicture(const engine::Ref<engine::ui::Image>& image, std::string picture) {
  if (engine::ui::Image* i = image.get()) i->picture = std::move(picture);
}

// The picture of the stored avatar; a number outside the pictures (a damaged profile) gives the first
// one, with an error line. Empty when there are no pictures.
std::string avatarPicture(engine::World& world, const std::vector<std::string>& pictures);

// Puts the stored graphics quality in effect; a level the engine does not have (a damaged profile) is
// refused with an error line and the quality stays as it is.
void applyStoredQuality(engine::World& world);

// The shared sound player, or nullptr (with an error line naming `use`) when no scene has held one.
SoundManager* sound(engine::World& world, std::string_view use);
// The shared sound player's button click, when there is a sound player.
void buttonClick(engine::World& world);

}  // namespace menus
