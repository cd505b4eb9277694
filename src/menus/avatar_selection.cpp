/*
 * Keeps the avatar panel and the stored profile in step. Activation loads the stored avatar and
 * name into the widgets, picking and typing write straight to the preferences, and Apply settles
 * the name, refreshes the menu and closes the panel. A pick or a typed name therefore stays stored
 * even when Apply is not pressed.
 */
#include "menus/avatar_selection.h"

#include "menus/main_menu_manager.h"
#include "menus/menu_widgets.h"
#include "profile/profile.h"

namespace keys = profile::keys;

void AvatarSelection::onActivate() {
  profile::Profile profile(prefs(), log());
  // An avatar number outside the marks (a damaged profile) starts the panel on the first avatar.
  SelectAvatar(static_cast<int>(profile.index(keys::Avatar, AvatarSelected.size()).value_or(0)));
  // Filled without notifying, so loading the stored name does not count as typing.
  if (engine::ui::TextInput* field = nameField.get()) field->setTextWithoutNotify(profile.get(keys::Name));
  menuManager = world().findObjectOfType<MainMenuManager>();
}

// An id outside the marks switches every mark off and leaves the stored avatar as it was. On
// activation this also writes the index back, so a damaged number is replaced by 0.
void AvatarSelection::SelectAvatar(int id) {
  for (size_t i = 0; i < AvatarSelected.size(); ++i)
    menus::show(AvatarSelected[i], static_cast<int>(i) == id);
  if (id >= 0 && id < static_cast<int>(AvatarSelected.size())) prefs().setInt(keys::Avatar, id);
}

void AvatarSelection::NameInput() {
  const engine::ui::TextInput* field = nameField.get();
  if (field && !field->text().empty()) prefs().setString(keys::Name, field->text());
}

void AvatarSelection::Apply() {
  const engine::ui::TextInput* field = nameField.get();
  if (field && !field->text().empty()) {
    prefs().setString(keys::Name, field->text());
  } else {
    prefs().setString(keys::Name, kEmptyName);
    log().info("noSS");
  }
  // The name is already stored here, so the menu's update can read the new one.
  if (MainMenuManager* menu = menuManager.get()) menu->UpdatePlayerData();
  menus::show(playerWelcome, true);
  prefs().setInt(keys::ProfileSet, 1);
  object().setActive(false);
}

void AvatarSelection::describe(engine::Describe<AvatarSelection>& d) {
  d.op("SelectAvatar", &AvatarSelection::SelectAvatar);
  d.op("NameInput", &AvatarSelection::NameInput);
  d.op("Apply", &AvatarSelection::Apply);
  d.field("AvatarSelected", &AvatarSelection::AvatarSelected);
  d.field("nameField", &AvatarSelection::nameField);
  d.field("playerWelcome", &AvatarSelection::playerWelcome);
  d.field("menuManager", &AvatarSelection::menuManager);
}
