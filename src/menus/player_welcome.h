#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// The short greeting after the avatar panel's Apply: the chosen avatar and name for two seconds, then the
// main menu's panel with the player model.
class PlayerWelcome : public engine::Component {
 public:
  static constexpr std::string_view kType = "PlayerWelcome";
  static constexpr double kShowSeconds = 2.0;  // game seconds

  engine::Ref<engine::ui::Image> avatar;
  engine::Ref<engine::ui::Label> nameText;
  std::vector<std::string> avatarIcons;  // pictures by avatar number
  engine::Ref<engine::SceneObject> menuPanel;
  engine::Ref<engine::SceneObject> playerModel;

  void WaitForMenu();

  static void describe(engine::Describe<PlayerWelcome>& d);

 protected:
  void onActivate() override;
};
