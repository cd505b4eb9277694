/*
 * Both components start a background load on their first frame, keep the loaded scene from
 * activating and poll the load once a frame until it is done. Loading releases the scene by
 * itself, once the load and the bar are both far enough; LoadingMenu waits for LoadMainMenu, which
 * its button calls. The load handle is a member, so a call made between two polls acts on the load
 * that the sequence is watching.
 */
#include "menus/loading.h"

#include <fmt/format.h>

namespace {

// A load held back from activating stops here until it is allowed.
constexpr float kHeldProgress = 0.9f;
// The bar counts as full only above this fill.
constexpr float kFullBar = 0.999f;

std::shared_ptr<engine::AsyncLoad> beginHeldLoad(engine::World& world, std::string_view scene) {
  std::shared_ptr<engine::AsyncLoad> load = world.loadAsync(scene);
  if (!load) return nullptr;
  // Set before the caller first yields, so a load that finishes quickly cannot switch scenes
  // early.
  load->allowActivation = false;
  world.log().info("Pro :" + engine::formatFloat(load->progress()));
  return load;
}

}  // namespace

// A progress of 0.125 gives "Loading progress: 12.5%": trailing zeros are dropped.
std::string loadingProgressText(float progress) {
  return fmt::format("Loading progress: {:.7g}%", progress * 100.f);
}

void Loading::onFirstFrame() {
  startSequence(LoadScene());
}

engine::Sequence Loading::LoadScene() {
  co_await engine::nextFrame();
  load_ = beginHeldLoad(world(), SceneName);
  while (load_ && !load_->isDone()) {
    const engine::ui::Image* bar = filler.get();
    // Both conditions must hold in the same frame: at progress 0.9 with the bar half full the loop
    // keeps waiting.
    if (load_->progress() >= kHeldProgress && bar && bar->fillAmount() > kFullBar)
      load_->allowActivation = true;
    co_await engine::nextFrame();
  }
}

void Loading::describe(engine::Describe<Loading>& d) {
  d.field("filler", &Loading::filler);
  d.field("SceneName", &Loading::SceneName);
}

void LoadingMenu::onFirstFrame() {
  if (engine::ui::Button* button = m_Button.get()) {
    button->object().setActive(true);
    button->onClick.add(*this, "LoadMainMenu");
  }
  startSequence(LoadScene());
}

void LoadingMenu::LoadMainMenu() {
  if (asyncOperation) asyncOperation->allowActivation = true;
}

void LoadingMenu::LoadButton() {
  // The old sequence has to stop first, or it would go on polling the member beside the new one
  // once that holds the new load.
  stopAllSequences();
  asyncOperation.reset();
  startSequence(LoadScene());
}

engine::Sequence LoadingMenu::LoadScene() {
  co_await engine::nextFrame();
  asyncOperation = beginHeldLoad(world(), kMenuScene);
  while (asyncOperation && !asyncOperation->isDone()) {
    const float progress = asyncOperation->progress();
    if (engine::ui::Label* text = m_Text.get()) {
      text->text = loadingProgressText(progress);
      if (progress >= kHeldProgress) text->text = "Tap to continue";
    }
    if (engine::ui::Image* bar = loadingImg.get()) bar->setFillAmount(progress);
    co_await engine::nextFrame();
  }
}

void LoadingMenu::describe(engine::Describe<LoadingMenu>& d) {
  // The button in onFirstFrame is wired by this text, so the two must stay the same.
  d.op("LoadMainMenu", &LoadingMenu::LoadMainMenu);
  d.op("LoadButton", &LoadingMenu::LoadButton);
  d.field("m_Text", &LoadingMenu::m_Text);
  d.field("m_Button", &LoadingMenu::m_Button);
  d.field("loadingImg", &LoadingMenu::loadingImg);
}
