#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// The hub of the main menu scene: the player's profile card, the currency header, the progress of the two
// chapters, the switch between the menu's panels, the chosen map, and the interstitial, rate and store
// link buttons. Its labels follow the profile: they are refreshed when the menu shows and whenever
// another screen asks (a gun bought, a daily reward granted).
//
// The menu that is showing is the live one (Live): a window kept across scene loads, such as the daily
// reward's, looks it up each time it refreshes the countdown labels and skips while there is none, so it
// never calls a menu that a scene load destroyed.
class MainMenuManager : public engine::Component {
 public:
  static constexpr std::string_view kType = "MainMenuManager";

  std::vector<engine::Ref<engine::SceneObject>> gameScreens;  // the panels; one shows at a time
  std::vector<engine::Ref<engine::SceneObject>> gameScreens_Click;
  engine::Ref<engine::SceneObject> playerModel;
  engine::Ref<engine::ui::Label> playerName, playerKills, playerDeath, playerHealth, playerLevel;
  engine::Ref<engine::ui::Image> playerAvatar;
  std::vector<std::string> allAvatar;  // pictures by avatar number
  engine::Ref<engine::ui::Label> timeToNextReward;
  engine::Ref<engine::ui::Label> DayRewardRecevied;
  engine::Ref<engine::ui::Label> rewardAvailableText;
  engine::Ref<engine::ui::Slider> daySlider;
  engine::Ref<engine::ui::Label> totalCashtext, totalBulletsText, totalhealthPacktext;
  engine::Ref<engine::ui::Label> chapter1_Levels, chapter2_Levels, chapter3_Levels;

  // The first run: the avatar panel shows when the menu starts until a name and avatar have been applied;
  // from then on the menu starts on `menuPanel` with the player model on show.
  engine::Ref<engine::SceneObject> avatarPanel;
  engine::Ref<engine::SceneObject> menuPanel;
  // The currency header, and the panels that fill the canvas with their own row of stocks: while one of
  // them shows, the header hides rather than show the same numbers twice beneath it.
  engine::Ref<engine::SceneObject> currencyHeader;
  std::vector<engine::Ref<engine::SceneObject>> screensWithOwnStocks;
  int levelsPerChapter = 10;
  float playerFullHealth = 100.f;  // every level starts the player at full health; the card shows it
  // Where the store links lead: the store's web host, the maker's developer id and the other title's
  // package identifier.
  std::string storeWebHost;
  std::string developerId;
  std::string otherTitleId;

  // The menu showing now in `world`, or nullptr while none is (in a level, during a load).
  static MainMenuManager* Live(engine::World& world);
  // Whether the hub (`menuPanel`) is on show: the menu's other screens and the first run's panels hide it.
  bool HubShown() const;

  void ShowCash();
  void UpdatePlayerData();
  void ShowGameScreens(int index);
  // The countdown to the next daily reward as the reward window formats it, then the day counter.
  void UpdateDailyReward(std::string formattedTs);
  void UpdateRewardDay(int day);
  void Set_Mode(int map);
  void ShowAd();
  void RateUS();
  void MoreGame();
  void Marrowgate();

  static void describe(engine::Describe<MainMenuManager>& d);

 protected:
  void onActivate() override;
  void onFirstFrame() override;
  void onDeactivate() override;

 private:
  std::string storePage(std::string_view path, std::string_view id) const;
};
