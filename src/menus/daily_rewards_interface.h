#pragma once

#include <string>
#include <vector>

#include "menus/daily_reward_ui.h"
#include "menus/daily_rewards.h"
#include "platform/engine.h"

// The daily reward window on the reward component's object: one card per day of the cycle, the claim and
// close buttons, the countdown to the next reward, and the panel that tells what a claim granted. While it
// lives it keeps the main menu's countdown, day counter and badge up to date, every frame.
class DailyRewardsInterface : public engine::Component {
 public:
  static constexpr std::string_view kType = "DailyRewardsInterface";

  engine::Ref<engine::SceneObject> canvas;
  engine::Template dailyRewardTemplate;  // one card, with a DailyRewardUI on its root
  bool isDebug = false;
  engine::Ref<engine::SceneObject> panelDebug;
  engine::Ref<engine::ui::Button> buttonAdvanceDay, buttonAdvanceHour, buttonReset, buttonReloadScene;
  engine::Ref<engine::SceneObject> panelReward;
  engine::Ref<engine::ui::Label> textReward;
  engine::Ref<engine::ui::Button> buttonCloseReward;
  engine::Ref<engine::ui::Image> imageReward;
  engine::Ref<engine::ui::Button> buttonClaim, buttonClose, buttonCloseWindow;
  engine::Ref<engine::ui::Label> textTimeDue;
  engine::Ref<engine::SceneObject> dailyRewardsGroup;
  engine::Ref<engine::ui::ScrollView> scrollRect;
  bool readyToClaim = false;
  std::vector<engine::Ref<DailyRewardUI>> dailyRewardsUI;
  engine::Ref<DailyRewards> dailyRewards;
  std::string formattedTs;

  // Recomputes the claim state and shows it on the cards, the buttons and the status line; stores the
  // last claimed day, "Day" and "available" for the main menu.
  void UpdateUI();
  // Scrolls the card list to the last claimed day.
  void SnapToReward();
  // While nothing is claimable: the countdown, and the window's refresh once it runs out.
  void CheckTimeDifference();
  // Grants the claimed day (raised by the reward component inside the claim's transaction).
  void OnClaimPrize(int day);
  void OnInitialize(bool error, std::string message);
  void AddCash(int amount);
  void AddBullets(int amount);
  void AddRockets(int amount);
  void AddHealthPack(int amount);
  void ButtonClick();
  // The claim button.
  void Claim();
  // Shows the window again after a close (the menu's rewards button), refreshed; nothing before the
  // clock is ready or after it failed.
  void Open();
  // The window's own opening once its clock is ready, over the menu's hub: while the hub is not on show
  // it waits, and the hub runs this again when it shows (ShowPendingDailyReward).
  void OpenOverHub();
  // The testing panel's buttons.
  void AdvanceDay();
  void AdvanceHour();
  void ResetRewards();
  void ReloadScene();

  static void describe(engine::Describe<DailyRewardsInterface>& d);

 protected:
  void onCreate() override;
  void onActivate() override;
  void onDeactivate() override;
  void onFirstFrame() override;

 private:
  void buildCards();
  void placeCard(engine::SceneObject& card, int index) const;
  void bindButtons();
  // Every frame until the window goes, in real time (it runs on while the game is paused).
  engine::Sequence ticking();
  void showCanvas(bool shown);

  bool openPending_ = false;  // the window's own opening waits for the hub
  int claimHandler_ = 0;
  int initializeHandler_ = 0;
};
