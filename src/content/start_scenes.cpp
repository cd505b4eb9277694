/*
 * Registers the privacy and menu-loading scenes with the world, each under its key and name
 * together with a function that builds its content. Both builders work downwards: shared
 * components first, then the canvas, then the objects on it. The add helpers hand back what they
 * made, and the builders use that to link buttons to operations and to fill the loading menu's
 * fields.
 */
#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/loading.h"
#include "menus/privacy_policy.h"

namespace content {

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};

void buildPrivacyScene(engine::World& world, const MenuData& data) {
  addSharedComponents(world);
  engine::SceneObject& canvas = addCanvas(world);
  engine::SceneObject& notice = addUi(canvas, "PrivacyPanel", kCentre, {0.f, 0.f}, {800.f, 480.f});
  notice.add<engine::ui::Image>().picture = "panel";
  // Kept by reference because both buttons below call operations on this one component by name.
  auto& privacy = notice.add<PrivacyPolicy>();
  addLabel(notice, "Title", "Your privacy", kCentre, {0.f, -180.f});
  addLabel(notice, "Text",
           "We and our advertising partners use data from your device to show and measure adverts. "
           "Read our privacy policy to learn more.",
           kCentre, {0.f, -60.f}, {700.f, 140.f});
  // The link is bound here as the operation's argument, so PrivacyPolicy gets it with the click.
  addButton(notice, "PolicyButton", "Privacy policy", kCentre, {-160.f, 140.f}, {280.f, 64.f})
      .onClick.add(privacy, "PrivacyPolicySite", data.privacyPolicyLink);
  addButton(notice, "AcceptButton", "Accept", kCentre, {160.f, 140.f}, {280.f, 64.f})
      .onClick.add(privacy, "Accept");
}

void buildMenuLoadingScene(engine::World& world) {
  addSharedComponents(world);
  engine::SceneObject& canvas = addCanvas(world);
  // Sits on the canvas, not on the tap object, which starts switched off.
  auto& loading = canvas.add<LoadingMenu>();
  addUi(canvas, "Background", kCentre, {0.f, 0.f}, engine::ui::Rect::kCanvas)
      .add<engine::ui::Image>()
      .picture = "loading_background";
  loading.m_Text = addLabel(canvas, "ProgressText", "", {0.5f, 0.8f}, {0.f, 0.f}, {600.f, 48.f});
  loading.loadingImg =
      addFillBar(canvas, "LoadingBar", "loading_bar", {0.5f, 0.9f}, {0.f, 0.f}, {800.f, 24.f});
  // The whole screen is the tap target; it shows once the load has begun.
  engine::SceneObject& tap = addUi(canvas, "TapButton", kCentre, {0.f, 0.f}, engine::ui::Rect::kCanvas);
  loading.m_Button = tap.add<engine::ui::Button>();
  tap.setActive(false);
}

}  // namespace

// The lambda captures the shared pointer by value, so the menu data stays alive as long as the
// registered builder does. A plain reference could dangle if the scene were built after the caller
// had let go of it.
void registerStartScenes(engine::World& world, std::shared_ptr<const MenuData> menuData) {
  world.scenes().add(kPrivacyScene, std::string(kPrivacyName),
                     [menuData](engine::World& w) { buildPrivacyScene(w, *menuData); });
  world.scenes().add(kMenuLoadingScene, std::string(kMenuLoadingName), buildMenuLoadingScene);
}

}  // namespace content
