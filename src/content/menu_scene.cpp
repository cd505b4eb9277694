/*
 * Builds the main menu scene: one canvas with a MainMenuManager and all the screens it switches
 * between. Each panel builder creates its widgets, stores references to those the manager or the
 * panel's own component must update, and binds buttons to operations by name. The main panel is
 * switched on while the others stay hidden, and buttons move between them by passing a screen
 * number to the manager. The player model and the manager come first because the panels keep
 * references to them, and the list of screens is filled once every panel exists. The scene's data
 * is shared with the registered builder, which runs when the scene is made.
 */
#include <fmt/format.h>

#include "content/daily_reward_scene.h"
#include "content/menu_scenes.h"
#include "content/menu_shop.h"
#include "content/menu_weapons.h"
#include "content/scenes.h"
#include "menus/avatar_selection.h"
#include "menus/drage_rotate_obj.h"
#include "menus/main_menu_manager.h"
#include "menus/player_welcome.h"
#include "menus/setting.h"
#include "menus/show_pending_daily_reward.h"
#include "menus/ui_text_type_writer.h"
#include "platform/shooter.h"
#include "profile/keys.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::ui::Button;

constexpr glm::vec2 kCentre{0.5f, 0.5f};

// The screen's number travels as a plain int, the argument ShowGameScreens is bound with
// throughout the menu.
void addScreenButton(SceneObject& parent, MainMenuManager& menu, std::string name, std::string caption,
                     MenuScreen screen, glm::vec2 anchor, glm::vec2 position) {
  addButton(parent, std::move(name), std::move(caption), anchor, position)
      .onClick.add(menu, "ShowGameScreens", static_cast<int>(screen));
}

// The currency header over the hub, the map choice and the smaller panels; the screens that fill the
// canvas (level selections, weapons, shop) show their own stocks, and the header hides under them.
void buildHeader(SceneObject& canvas, MainMenuManager& menu) {
  // The width is fixed at 1280, and the stock labels are placed from the header's right edge, so
  // the counters follow the header and not the canvas border.
  SceneObject& header = addUi(canvas, "Header", {0.5f, 0.f}, {0.f, 30.f}, {1280.f, 60.f});
  addStockLabels(header, menu.totalCashtext, menu.totalBulletsText, menu.totalhealthPacktext);
  menu.currencyHeader = header;
}

// The hub: profile card, the chapters' progress, the daily reward's countdown and the menu's buttons.
SceneObject& buildMainPanel(SceneObject& canvas, MainMenuManager& menu, SceneObject& playerModel) {
  SceneObject& main = addMenuPanel(canvas, "MainPanel");
  main.add<ShowPendingDailyReward>();
  // addMenuPanel has just hidden the panel; this makes the hub the screen that is visible when the
  // menu opens.
  main.setActive(true);

  SceneObject& card = addUi(main, "ProfileCard", {0.f, 0.f}, {220.f, 200.f}, {400.f, 240.f});
  menu.playerAvatar =
      addUi(card, "Avatar", {0.f, 0.f}, {60.f, 60.f}, {100.f, 100.f}).add<engine::ui::Image>();
  menu.playerName = addLabel(card, "Name", "", {0.f, 0.f}, {260.f, 40.f}, {240.f, 40.f});
  addCaption(card, "LevelCaption", "Level", {0.f, 0.f}, {230.f, 80.f}, {80.f, 40.f});
  menu.playerLevel = addLabel(card, "Level", "", {0.f, 0.f}, {310.f, 80.f}, {80.f, 40.f});
  addCaption(card, "KillsCaption", "Kills", {0.f, 0.f}, {50.f, 140.f}, {80.f, 40.f});
  menu.playerKills = addLabel(card, "Kills", "", {0.f, 0.f}, {130.f, 140.f}, {80.f, 40.f});
  addCaption(card, "DeathsCaption", "Deaths", {0.f, 0.f}, {230.f, 140.f}, {80.f, 40.f});
  menu.playerDeath = addLabel(card, "Deaths", "", {0.f, 0.f}, {310.f, 140.f}, {80.f, 40.f});
  addCaption(card, "HealthCaption", "Health", {0.f, 0.f}, {50.f, 190.f}, {80.f, 40.f});
  menu.playerHealth = addLabel(card, "Health", "", {0.f, 0.f}, {130.f, 190.f}, {80.f, 40.f});
  addScreenButton(card, menu, "EditButton", "Edit", kAvatarScreen, {1.f, 1.f}, {-70.f, -30.f});

  SceneObject& chapters = addUi(main, "Chapters", {0.5f, 0.f}, {0.f, 420.f}, {600.f, 120.f});
  addLabel(chapters, "City", "City", {0.f, 0.f}, {100.f, 30.f}, {180.f, 40.f});
  // The labels with empty text here are filled through the manager's references. The third
  // chapter's starts as "--" so that it shows something without a level count.
  menu.chapter1_Levels = addLabel(chapters, "CityLevels", "", {0.f, 0.f}, {100.f, 80.f}, {180.f, 40.f});
  addLabel(chapters, "Desert", "Desert", {0.5f, 0.f}, {0.f, 30.f}, {180.f, 40.f});
  menu.chapter2_Levels = addLabel(chapters, "DesertLevels", "", {0.5f, 0.f}, {0.f, 80.f}, {180.f, 40.f});
  addLabel(chapters, "Coming", "Coming soon", {1.f, 0.f}, {-100.f, 30.f}, {180.f, 40.f});
  menu.chapter3_Levels = addLabel(chapters, "ComingLevels", "--", {1.f, 0.f}, {-100.f, 80.f}, {180.f, 40.f});

  // The daily reward's countdown, last claimed day and badge; the reward window keeps them up to date.
  SceneObject& daily = addUi(main, "DailyReward", {1.f, 0.f}, {-200.f, 200.f}, {320.f, 200.f});
  menu.timeToNextReward = addLabel(daily, "Countdown", "Daily reward", kCentre, {0.f, -60.f}, {300.f, 40.f});
  menu.DayRewardRecevied = addLabel(daily, "Day", "0", kCentre, {-100.f, 0.f}, {80.f, 40.f});
  auto& slider = addUi(daily, "DaySlider", kCentre, {40.f, 0.f}, {200.f, 24.f}).add<engine::ui::Slider>();
  // The slider moves in whole days up to seven, matching the number shown beside it.
  slider.maxValue = 7.f;
  slider.wholeNumbers = true;
  // Sets the starting position without calling the slider's change listeners.
  slider.setValueWithoutNotify(0.f);
  menu.daySlider = slider;
  menu.rewardAvailableText = addLabel(daily, "Badge", "Reward ready!", kCentre, {0.f, 60.f}, {300.f, 40.f});
  // The badge is created visible, so it is hidden here; the countdown above it stays on.
  menu.rewardAvailableText->object().setActive(false);
  addDailyRewardButton(daily, kCentre, {0.f, 110.f});

  addScreenButton(main, menu, "PlayButton", "Play", kMapScreen, {0.5f, 1.f}, {0.f, -120.f});
  addScreenButton(main, menu, "WeaponsButton", "Weapons", kWeaponScreen, {0.5f, 1.f}, {-300.f, -120.f});
  addScreenButton(main, menu, "ShopButton", "Shop", kShopScreen, {0.5f, 1.f}, {300.f, -120.f});
  addScreenButton(main, menu, "SettingsButton", "Settings", kSettingsScreen, {1.f, 1.f}, {-140.f, -50.f});
  addButton(main, "RateButton", "Rate us", {0.f, 1.f}, {140.f, -50.f}).onClick.add(menu, "RateUS");
  addButton(main, "MoreGamesButton", "More games", {0.f, 1.f}, {400.f, -50.f}).onClick.add(menu, "MoreGame");
  addButton(main, "MarrowgateButton", "Marrowgate", {1.f, 1.f}, {-400.f, -50.f})
      .onClick.add(menu, "Marrowgate");
  addButton(main, "AdButton", "Free ad", {1.f, 0.f}, {-140.f, 420.f}).onClick.add(menu, "ShowAd");
  // The touch area covers the middle of the hub, 320 by 360, and turns the same model object that
  // the avatar panels refer to.
  addDragToTurn(main, playerModel, kCentre, {0.f, 40.f}, {320.f, 360.f});
  return main;
}

// Which map to play; the weapon screen comes back here once a gun is chosen.
SceneObject& buildMapPanel(SceneObject& canvas, MainMenuManager& menu) {
  SceneObject& maps = addMenuPanel(canvas, "MapPanel");
  Button& city = addButton(maps, "CityButton", "City", kCentre, {-220.f, 0.f}, {360.f, 240.f});
  // Each map button carries two operations, added in this order: first the mode is set (1 for the
  // city, 2 for the desert), then that map's level screen is shown. The mode and the screen must
  // name the same map.
  city.onClick.add(menu, "Set_Mode", 1);
  city.onClick.add(menu, "ShowGameScreens", static_cast<int>(kCityLevelsScreen));
  Button& desert = addButton(maps, "DesertButton", "Desert", kCentre, {220.f, 0.f}, {360.f, 240.f});
  desert.onClick.add(menu, "Set_Mode", 2);
  desert.onClick.add(menu, "ShowGameScreens", static_cast<int>(kDesertLevelsScreen));
  addBackButton(maps, menu, kMainScreen);
  return maps;
}

// An on/off pair of indicators under a switch.
void addSwitchIndicators(SceneObject& button, engine::Ref<SceneObject>& on, engine::Ref<SceneObject>& off) {
  // Both indicators sit at the same spot, so only one may be active at a time. The pair starts as
  // on, and the references let the settings component swap them.
  SceneObject& a = addUi(button, "On", kCentre, {0.f, 44.f}, {24.f, 24.f});
  a.add<engine::ui::Image>().picture = "indicator_on";
  SceneObject& b = addUi(button, "Off", kCentre, {0.f, 44.f}, {24.f, 24.f});
  b.add<engine::ui::Image>().picture = "indicator_off";
  b.setActive(false);
  on = a;
  off = b;
}

SceneObject& buildSettingsPanel(engine::World& world, SceneObject& canvas, MainMenuManager& menu) {
  SceneObject& panel = addMenuPanel(canvas, "SettingsPanel", {900.f, 560.f});
  // The component is created before the widgets because the slider and the buttons bind their
  // listeners to it.
  auto& setting = panel.add<Setting>();
  addLabel(panel, "SensitivityTitle", "Look sensitivity", kCentre, {-200.f, -200.f}, {300.f, 40.f});
  auto& slider =
      addUi(panel, "SensitivitySlider", kCentre, {150.f, -200.f}, {400.f, 40.f}).add<engine::ui::Slider>();
  // The upper limit comes from the profile's own constant, so the slider and the stored setting
  // share one maximum.
  slider.maxValue = profile::keys::kMaxSentivity;
  slider.onValueChanged.add(setting, "Set_sentivitySlider");
  setting.sentivitySlider = slider;

  addLabel(panel, "QualityTitle", "Graphics", kCentre, {0.f, -120.f}, {300.f, 40.f});
  const std::vector<std::string>& qualities = world.app().qualityNames();
  // Centres the row about the panel's middle. Three names give first = -140 and buttons at -140, 0
  // and 140; at 130 wide they leave gaps of 10. With no names the loop places nothing and this
  // value goes unused.
  const float first = -70.f * static_cast<float>(qualities.size() - 1);
  for (size_t i = 0; i < qualities.size(); ++i) {
    Button& button = addButton(panel, fmt::format("Quality_{}", i), qualities[i], kCentre,
                               {first + 140.f * static_cast<float>(i), -60.f}, {130.f, 56.f});
    // The button passes its index in the application's list of quality names, and its mark goes
    // into selectedSprites at that same index. Leaving a name out of the row would shift both.
    button.onClick.add(setting, "SetQuality", static_cast<int>(i));
    buttonCaption(button).fontSize = kSmallCaption;  // "Very High" in one line
    SceneObject& mark = addUi(button.object(), "Selected", kCentre, {0.f, 36.f}, {100.f, 8.f});
    mark.add<engine::ui::Image>().picture = "quality_selected";
    // All marks start hidden; none is chosen here to match the current quality.
    mark.setActive(false);
    setting.selectedSprites.emplace_back(mark);
  }

  Button& autoFire = addButton(panel, "AutoFireButton", "Auto fire", kCentre, {-160.f, 80.f});
  autoFire.onClick.add(setting, "Set_AutoFire");
  addSwitchIndicators(autoFire.object(), setting.auto_On, setting.auto_Off);
  Button& sound = addButton(panel, "SoundButton", "Sound", kCentre, {160.f, 80.f});
  sound.onClick.add(setting, "Set_Sound");
  addSwitchIndicators(sound.object(), setting.sound_On, setting.sound_Off);
  addScreenButton(panel, menu, "BackButton", "Back", kMainScreen, kCentre, {0.f, 220.f});
  return panel;
}

// The avatar panel and the greeting that follows its Apply.
SceneObject& buildAvatarPanels(SceneObject& canvas, MainMenuManager& menu, SceneObject& main,
                               SceneObject& playerModel, const MenuData& data) {
  SceneObject& panel = addMenuPanel(canvas, "AvatarPanel", {1000.f, 600.f});
  auto& avatars = panel.add<AvatarSelection>();
  addLabel(panel, "Title", "Choose your soldier", kCentre, {0.f, -250.f});
  // Same centring as the quality row, with a step of 160. Five pictures start at -320 and end at
  // 320. Six still fit the 1000-wide panel, their outer edges at 470 from the centre; a seventh
  // would reach 550, past the panel's half width of 500.
  const float first = -80.f * static_cast<float>(data.avatars.size() - 1);
  for (size_t i = 0; i < data.avatars.size(); ++i) {
    Button& button = addButton(panel, fmt::format("Avatar_{}", i), "", kCentre,
                               {first + 160.f * static_cast<float>(i), -100.f}, {140.f, 140.f});
    // The caption is left empty because the picture replaces it: addButton already gave the object
    // an Image, and only its picture is changed.
    button.object().get<engine::ui::Image>()->picture = data.avatars[i];
    button.onClick.add(avatars, "SelectAvatar", static_cast<int>(i));
    SceneObject& mark = addUi(button.object(), "Selected", kCentre, {0.f, 84.f}, {120.f, 10.f});
    mark.add<engine::ui::Image>().picture = "avatar_selected";
    mark.setActive(false);
    // Marks are stored in the order of data.avatars, so the index given to SelectAvatar also finds
    // the mark to show.
    avatars.AvatarSelected.emplace_back(mark);
  }
  auto& field = addUi(panel, "NameField", kCentre, {0.f, 80.f}, {400.f, 56.f}).add<engine::ui::TextInput>();
  // Names are held to 16 characters at the field, before the text reaches NameInput.
  field.characterLimit = 16;
  field.onValueChanged.add(avatars, "NameInput");
  avatars.nameField = field;
  addButton(panel, "ApplyButton", "Apply", kCentre, {0.f, 200.f}).onClick.add(avatars, "Apply");

  // The greeting is a panel of its own, hidden like the rest, but it isn't among the manager's
  // numbered screens. It is reached through avatars.playerWelcome, and it gets the main panel and
  // the model to carry on from there.
  SceneObject& welcome = addMenuPanel(canvas, "WelcomePanel", {700.f, 400.f});
  auto& greeting = welcome.add<PlayerWelcome>();
  addLabel(welcome, "Greeting", "Welcome, soldier!", kCentre, {0.f, -140.f}).object().add<UITextTypeWriter>();
  greeting.avatar = addUi(welcome, "Avatar", kCentre, {0.f, 0.f}, {140.f, 140.f}).add<engine::ui::Image>();
  // The same list in the same order as the avatar buttons, so one index means one picture on both
  // panels.
  greeting.avatarIcons = data.avatars;
  greeting.nameText = addLabel(welcome, "Name", "", kCentre, {0.f, 120.f});
  greeting.menuPanel = main;
  greeting.playerModel = playerModel;
  avatars.playerWelcome = welcome;
  // The manager holds this panel directly as well as through gameScreens, which takes it from the
  // return value.
  menu.avatarPanel = panel;
  return panel;
}

void buildMainMenuScene(engine::World& world, const LevelData& levels, const MenuData& data,
                        const DailyRewardData& daily, const ShopData& shopData) {
  addSharedComponents(world);
  // Made ahead of the canvas because the manager, the hub's drag area and the greeting each keep a
  // reference to it.
  engine::SceneObject& playerModel = world.createObject("PlayerModel");
  playerModel.transform().setPosition({0.f, 0.f, 3.f});

  SceneObject& canvas = addCanvas(world);
  auto& menu = canvas.createChild("MenuManager").add<MainMenuManager>();
  menu.playerModel = playerModel;
  menu.allAvatar = data.avatars;
  menu.levelsPerChapter = LevelData::kLevelsPerMap;
  // Full health is read from a default PlayerSpec, so the menu follows a change of that default
  // without a number of its own.
  menu.playerFullHealth = shooter::PlayerSpec{}.maxHealth;
  menu.storeWebHost = data.storeWebHost;
  menu.developerId = data.developerId;
  menu.otherTitleId = data.otherTitleId;

  SceneObject& main = buildMainPanel(canvas, menu, playerModel);
  SceneObject& maps = buildMapPanel(canvas, menu);
  buildHeader(canvas, menu);
  SceneObject& city = addMenuPanel(canvas, "CityLevelsPanel");
  SceneObject& desert = addMenuPanel(canvas, "DesertLevelsPanel");
  // The two panels are passed in by position, city first; the city panel gets the city's levels
  // and scene.
  buildLevelSelections(city, desert, menu, levels, data);
  // The weapon screen and the shop build into their panels.
  SceneObject& weapons = addMenuPanel(canvas, "WeaponPanel");
  addWeaponScreen(weapons, levels.guns);
  addBackButton(weapons, menu, kMainScreen);
  SceneObject& shop = addMenuPanel(canvas, "ShopPanel");
  addShopScreen(shop, shopData);
  addBackButton(shop, menu, kMainScreen);
  SceneObject& settings = buildSettingsPanel(world, canvas, menu);
  SceneObject& avatar = buildAvatarPanels(canvas, menu, main, playerModel, data);
  // The order is part of the contract with the buttons: they pass a MenuScreen number, so each
  // panel must stand at the position its number names. A new screen needs its number and its place
  // here changed together.
  menu.gameScreens = {main, maps, city, desert, weapons, shop, settings, avatar};
  // These four fill the canvas and show stock counters of their own. A panel that gains its own
  // counters belongs in this list, or the header's would be shown over them.
  menu.screensWithOwnStocks = {city, desert, weapons, shop};
  menu.menuPanel = main;
  buildDailyRewardWindow(world, daily);
}

}  // namespace

void registerMainMenuScene(engine::World& world, std::shared_ptr<const LevelData> levels,
                           std::shared_ptr<const MenuData> menuData,
                           std::shared_ptr<const DailyRewardData> daily,
                           std::shared_ptr<const ShopData> shop) {
  // The lambda copies the four shared pointers, so the data lives as long as the registration and
  // every build of the scene reads the same objects. They are dereferenced only when the scene is
  // built, so a null pointer passed here would show up then and not at registration.
  world.scenes().add(kMainMenuScene, std::string(kMainMenuName),
                     [levels, menuData, daily, shop](engine::World& w) {
                       buildMainMenuScene(w, *levels, *menuData, *daily, *shop);
                     });
}

}  // namespace content
