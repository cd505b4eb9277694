#pragma once

#include "platform/engine.h"

// The first screens of the run until the privacy notice and the menu take their place: a title with a
// button that goes on to the next scene, and a greeting that shows the stored player name.
class StartScreen : public engine::Component {
 public:
  static constexpr std::string_view kType = "StartScreen";

  engine::Ref<engine::ui::Label> title;
  std::string greeting;  // shown before the player's name; empty: the title is left as the scene set it
  int nextScene = -1;

  void Continue();
  static void describe(engine::Describe<StartScreen>& d);

 protected:
  void onActivate() override;
};
