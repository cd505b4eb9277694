/*
 * Fills the greeting each time it activates, then lets a delayed call swap it for the menu panel
 * and the player model.
 */
#include "menus/player_welcome.h"

#include "menus/menu_widgets.h"
#include "profile/profile.h"

namespace keys = profile::keys;

void PlayerWelcome::onActivate() {
  menus::setText(nameText, profile::Profile(prefs(), log()).get(keys::Name));
  menus::setPicture(avatar, menus::avatarPicture(world(), avatarIcons));
  // A call still pending from an earlier showing would otherwise cut this one short.
  cancelCalls("WaitForMenu");
  callLater("WaitForMenu", kShowSeconds);
}

void PlayerWelcome::WaitForMenu() {
  menus::show(menuPanel, true);
  menus::show(playerModel, true);
  object().setActive(false);
}

void PlayerWelcome::describe(engine::Describe<PlayerWelcome>& d) {
  // callLater and cancelCalls use this same text, so the three must change together.
  d.op("WaitForMenu", &PlayerWelcome::WaitForMenu);
  d.field("avatar", &PlayerWelcome::avatar);
  d.field("nameText", &PlayerWelcome::nameText);
  d.field("avatarIcons", &PlayerWelcome::avatarIcons);
  d.field("menuPanel", &PlayerWelcome::menuPanel);
  d.field("playerModel", &PlayerWelcome::playerModel);
}
