#pragma once

#include <memory>
#include <string_view>

#include "content/daily_reward_data.h"
#include "content/level_data.h"
#include "content/menu_data.h"
#include "content/shop_data.h"
#include "menus/loading.h"
#include "menus/privacy_policy.h"
#include "platform/engine.h"

class ButtonAutoEnableDisable;
class Drage_RotateObj;
class MainMenuManager;

namespace content {

// Build indices and names of the start scenes and the main menu.
inline constexpr int kPrivacyScene = 0;
inline constexpr int kMenuLoadingScene = PrivacyPolicy::kMenuLoadingScene;
inline constexpr int kMainMenuScene = 4;
inline constexpr std::string_view kPrivacyName = "Privacy";
inline constexpr std::string_view kMenuLoadingName = "MenuLoading";
inline constexpr std::string_view kMainMenuName = LoadingMenu::kMenuScene;

// The main menu's panels by their number in MainMenuManager.gameScreens, as its buttons and the other
// screens (the weapon screen shows the map choice once a gun is chosen) pass it to ShowGameScreens.
enum MenuScreen : int {
  kMainScreen = 0,
  kMapScreen = 1,
  kCityLevelsScreen = 2,
  kDesertLevelsScreen = 3,
  kWeaponScreen = 4,
  kShopScreen = 5,
  kSettingsScreen = 6,
  kAvatarScreen = 7,
};

// Scene 0, the privacy notice, and scene 1, the way into the menu.
void registerStartScenes(engine::World& world, std::shared_ptr<const MenuData> menuData);
void registerMainMenuScene(engine::World& world, std::shared_ptr<const LevelData> levels,
                           std::shared_ptr<const MenuData> menuData,
                           std::shared_ptr<const DailyRewardData> daily,
                           std::shared_ptr<const ShopData> shop);

// The two maps' level selections, built into their panels of the main menu.
void buildLevelSelections(engine::SceneObject& city, engine::SceneObject& desert, MainMenuManager& menu,
                          const LevelData& levels, const MenuData& data);

// A panel of a menu: a picture behind its children, hidden until a screen shows it.
engine::SceneObject& addMenuPanel(engine::SceneObject& parent, std::string name,
                                  glm::vec2 size = engine::ui::Rect::kCanvas);
// The Back button in the bottom-left corner of a screen that fills the canvas, clear of its edge and of
// the screen's own rows; it goes to `screen` of the menu.
engine::ui::Button& addBackButton(engine::SceneObject& panel, MainMenuManager& menu, int screen);
// A small caption naming the value beside it.
engine::ui::Label& addCaption(engine::SceneObject& parent, std::string name, std::string text,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// The coins, bullets and health packs along the top right of a screen ("Coins", "Bullets",
// "HealthPacks"), each after its caption.
void addStockLabels(engine::SceneObject& parent, engine::Ref<engine::ui::Label>& coins,
                    engine::Ref<engine::ui::Label>& bullets, engine::Ref<engine::ui::Label>& healthPacks);
// Guards a rewarded-video button: after a press it cannot be pressed again for a moment, so that one
// press asks for one video.
ButtonAutoEnableDisable& guardVideoButton(engine::ui::Button& button);
// An area over which a drag turns `model` (a gun or a soldier on show); released, it swings back.
Drage_RotateObj& addDragToTurn(engine::SceneObject& parent, engine::SceneObject& model, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size);

}  // namespace content
