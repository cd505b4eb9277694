#pragma once

#include <vector>

#include "platform/engine.h"

class MainMenuManager;

// The avatar panel of the main menu: the player picks an avatar picture and types a name, then applies
// them; a short welcome follows. The panel opens on what is stored, the name included, so applying again
// without typing keeps the name.
class AvatarSelection : public engine::Component {
 public:
  static constexpr std::string_view kType = "AvatarSelection";
  static constexpr std::string_view kEmptyName = "Player1";  // stored when the field is empty at Apply

  std::vector<engine::Ref<engine::SceneObject>> AvatarSelected;  // one mark per avatar
  engine::Ref<engine::ui::TextInput> nameField;
  engine::Ref<engine::SceneObject> playerWelcome;
  engine::Ref<MainMenuManager> menuManager;  // found on activation

  void SelectAvatar(int id);
  // The name field changed: a name is stored as it is typed, but an emptied field stores nothing, so that
  // leaving the panel with an empty field keeps the name the player had.
  void NameInput();
  void Apply();

  static void describe(engine::Describe<AvatarSelection>& d);

 protected:
  void onActivate() override;
};
