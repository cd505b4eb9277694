#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

// The loading panel of a level selection: loads the configured scene in the background and lets it take
// over once the load is ready and the panel's own animation has filled the bar. Nothing else fills the
// bar, so a panel without its animation never lets the scene take over.
class Loading : public engine::Component {
 public:
  static constexpr std::string_view kType = "Loading";

  engine::Ref<engine::ui::Image> filler;
  std::string SceneName = "MainMenu";

  engine::Sequence LoadScene();
  static void describe(engine::Describe<Loading>& d);

 protected:
  void onFirstFrame() override;

 private:
  std::shared_ptr<engine::AsyncLoad> load_;
};

// The way into the main menu: loads "MainMenu" in the background, shows the progress as a text and a bar,
// then "Tap to continue"; the menu takes over at the tap. A tap that comes before the load is ready lets
// the menu take over as soon as it is.
class LoadingMenu : public engine::Component {
 public:
  static constexpr std::string_view kType = "LoadingMenu";
  static constexpr std::string_view kMenuScene = "MainMenu";

  engine::Ref<engine::ui::Label> m_Text;
  engine::Ref<engine::ui::Button> m_Button;
  engine::Ref<engine::ui::Image> loadingImg;
  std::shared_ptr<engine::AsyncLoad> asyncOperation;

  void LoadMainMenu();
  // Begins the load again; the load and progress shown before are dropped.
  void LoadButton();
  engine::Sequence LoadScene();
  static void describe(engine::Describe<LoadingMenu>& d);

 protected:
  void onFirstFrame() override;
};

// "Loading progress: 45%" for a progress of 0.45: the percentage with at most 7 significant digits.
std::string loadingProgressText(float progress);
