/*
 * Looks up the profile and the shared sound player for the menu screens, so that a bad stored
 * avatar or an absent player is dealt with in one place.
 */
#include "menus/menu_widgets.h"

#include "menus/sound_manager.h"
#include "profile/profile.h"

namespace menus {

std::string avatarPicture(engine::World& world, const std::vector<std::string>& pictures) {
  if (pictures.empty()) return {};
  const profile::Profile profile(world.prefs(), world.log());
  // Relies on the empty check above: the fallback 0 must be a valid position.
  return pictures[profile.index(profile::keys::Avatar, pictures.size()).value_or(0)];
}

void applyStoredQuality(engine::World& world) {
  world.app().setQualityLevel(profile::Profile(world.prefs(), world.log()).get(profile::keys::Quality));
}

SoundManager* sound(engine::World& world, std::string_view use) {
  return world.shared<SoundManager>(use);
}

void buttonClick(engine::World& world) {
  if (SoundManager* shared = sound(world, "a button click")) shared->ButtonClick();
}

}  // namespace menus
