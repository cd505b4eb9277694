/*
 * Builds the daily reward window as a tree of UI objects under one root and wires it up. The root
 * carries two components: DailyRewards takes the settings and the reward list from the loaded
 * data, and DailyRewardsInterface is handed references to the widgets as they are made. Clicks are
 * bound last, because the binding goes through those references. The interface gets the cards only
 * as a template. A separate menu button finds the interface by type when pressed and opens it.
 */
#include "content/daily_reward_scene.h"

#include <fmt/format.h>

#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/daily_reward_grants.h"
#include "menus/daily_rewards_interface.h"

namespace content {

namespace {

using engine::SceneObject;

// Anchors are fractions of the parent with y growing downwards: {0.5, 0} plus 24 lies just below
// the top edge, {0.5, 1} minus 28 just above the bottom one.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCardSize{260.f, 200.f};

// One card: its day, what it gives (or the day's gift picture), its picture, the highlight of the
// claimable day.
engine::Template cardTemplate(bool showRewardName) {
  // showRewardName is captured by value, because the function inside the template can run long
  // after cardTemplate has returned.
  return engine::Template{
      "RewardCard", [showRewardName](SceneObject& card) {
        auto& rect = card.add<engine::ui::Rect>();
        rect.size = kCardSize;
        auto& background = card.add<engine::ui::Image>();
        background.picture = "reward_card";
        auto& ui = card.add<DailyRewardUI>();
        ui.showRewardName = showRewardName;
        ui.imageRewardBackground = background;
        ui.colorClaim = {0.55f, 0.8f, 0.55f, 1.f};
        ui.colorUnclaimed = {0.6f, 0.6f, 0.6f, 1.f};
        ui.textDay = addLabel(card, "Day", "", {0.5f, 0.f}, {0.f, 24.f}, {240.f, 36.f});
        ui.imageReward = addUi(card, "Picture", kCentre, {0.f, 0.f}, {96.f, 96.f}).add<engine::ui::Image>();
        SceneObject& box = addUi(card, "RewardBox", {0.5f, 1.f}, {0.f, -28.f}, {240.f, 40.f});
        ui.textReward = addLabel(box, "Reward", "", kCentre, {0.f, 0.f}, {240.f, 40.f});
        // Days count from 1 in the names and pictures but from 0 in the list: day 1 is "Gift_1"
        // with the picture "daily_gift_1" and lands in dayGifts[0]. Each entry of kDailyGrants
        // therefore needs a picture of its own number.
        for (size_t d = 1; d <= kDailyGrants.size(); ++d) {
          SceneObject& gift = addUi(card, fmt::format("Gift_{}", d), kCentre, {0.f, 0.f}, {120.f, 120.f});
          gift.add<engine::ui::Image>().picture = fmt::format("daily_gift_{}", d);
          gift.setActive(false);
          ui.dayGifts.emplace_back(gift);
        }
        // A bar under the claimable card, leaving the card itself in view.
        SceneObject& highlight = addUi(card, "Highlight", {0.5f, 1.f}, {0.f, 2.f}, {kCardSize.x - 40.f, 8.f});
        highlight.add<engine::ui::Image>().picture = "reward_highlight";
        highlight.setActive(false);
        // The reference is to the image, but what was switched off is the object holding it, so
        // showing the bar means activating that object.
        ui.highlight = *highlight.get<engine::ui::Image>();
      }};
}

void addDebugPanel(SceneObject& window, DailyRewardsInterface& ui) {
  // The four buttons are 64 high and 76 apart (-114, -38, 38, 114), which leaves gaps of 12 and
  // fills 292 of the panel's 320.
  SceneObject& panel = addUi(window, "DebugPanel", {1.f, 0.5f}, {140.f, 0.f}, {240.f, 320.f});
  ui.panelDebug = panel;
  ui.buttonAdvanceDay = addButton(panel, "AdvanceDayButton", "+1 day", kCentre, {0.f, -114.f}, {220.f, 64.f});
  ui.buttonAdvanceHour =
      addButton(panel, "AdvanceHourButton", "+1 hour", kCentre, {0.f, -38.f}, {220.f, 64.f});
  ui.buttonReset = addButton(panel, "ResetButton", "Reset", kCentre, {0.f, 38.f}, {220.f, 64.f});
  ui.buttonReloadScene = addButton(panel, "ReloadButton", "Reload", kCentre, {0.f, 114.f}, {220.f, 64.f});
}

// What a claim granted, over the window until its OK.
void addRewardPanel(SceneObject& window, DailyRewardsInterface& ui) {
  SceneObject& panel = addMenuPanel(window, "RewardPanel", {600.f, 400.f});
  ui.panelReward = panel;
  ui.imageReward = addUi(panel, "Picture", kCentre, {0.f, -60.f}, {140.f, 140.f}).add<engine::ui::Image>();
  ui.textReward = addLabel(panel, "Text", "", kCentre, {0.f, 60.f}, {560.f, 48.f});
  ui.buttonCloseReward = addButton(panel, "OkButton", "OK", kCentre, {0.f, 140.f});
}

}  // namespace

engine::ui::Button& addDailyRewardButton(SceneObject& parent, glm::vec2 anchor, glm::vec2 position) {
  engine::ui::Button& button = addButton(parent, "OpenRewardsButton", "Rewards", anchor, position);
  // Capturing this reference by reference binds to the world itself, not to the local name, so the
  // handler stays valid after the return for as long as the world lives.
  engine::World& world = parent.world();
  // The window may be one kept from an earlier visit to the menu: it is looked up when pressed.
  button.onClick.add([&world] {
    // With no such window in the world, the press does nothing.
    if (auto* window = world.findObjectOfType<DailyRewardsInterface>()) window->Open();
  });
  return button;
}

SceneObject& buildDailyRewardWindow(engine::World& world, const DailyRewardData& data) {
  SceneObject& root = world.createObject("DailyRewards");
  root.add<engine::ui::Rect>().size = engine::ui::Rect::kCanvas;
  auto& rewards = root.add<DailyRewards>();
  rewards.instanceId = data.instanceId;
  rewards.isSingleton = data.isSingleton;
  rewards.keepOpen = data.keepOpen;
  rewards.resetPrize = data.resetPrize;
  rewards.rewards = data.rewards;
  // The retries, timeout and services are handed over even when useCloudClock is false; nothing
  // here depends on the switch.
  rewards.useCloudClock = data.useCloudClock;
  rewards.maxRetries = data.maxRetries;
  rewards.cloudClockTimeoutSeconds = data.timeoutSeconds;
  rewards.cloudClockList = data.services;

  auto& ui = root.add<DailyRewardsInterface>();
  ui.isDebug = data.isDebug;
  // The flag is fixed in the template at this point; changing `data` later does not reach the
  // cards.
  ui.dailyRewardTemplate = cardTemplate(data.showRewardName);
  SceneObject& window = addMenuPanel(root, "Window", {900.f, 640.f});
  // The canvas is the panel below the root, not the root itself, which holds the two components.
  ui.canvas = window;
  addLabel(window, "Title", "Daily reward", {0.5f, 0.f}, {0.f, 36.f});
  // The area has room for three cards of 260 by 200 across and two down: 780 by 400 out of 840 by
  // 440.
  SceneObject& cards = addUi(window, "Cards", {0.5f, 0.f}, {0.f, 290.f}, {840.f, 440.f});
  ui.scrollRect = cards.add<engine::ui::ScrollView>();
  ui.dailyRewardsGroup = addUi(cards, "Group", kCentre, {0.f, 0.f}, {840.f, 440.f});
  ui.textTimeDue = addLabel(window, "TimeDue", "", {0.5f, 1.f}, {0.f, -110.f}, {800.f, 40.f});
  // Claim and Close take the same anchor and offset, so they cover each other unless only one of
  // them is shown.
  ui.buttonClaim = addButton(window, "ClaimButton", "Claim", {0.5f, 1.f}, {0.f, -50.f});
  ui.buttonClose = addButton(window, "CloseButton", "Close", {0.5f, 1.f}, {0.f, -50.f});
  ui.buttonCloseWindow = addButton(window, "CloseWindowButton", "X", {1.f, 0.f}, {-40.f, 40.f}, {56.f, 56.f});
  addRewardPanel(window, ui);
  // The debug buttons are made whatever isDebug says, so the loop below can bind them without a
  // check.
  addDebugPanel(window, ui);
  // Each entry points at a reference filled in above, and the loop goes through it to the button,
  // so a new button must be assigned before this point. All eight call the same operation, bound
  // by its name as text: renaming ButtonClick means changing it here too.
  for (const auto* button :
       {&ui.buttonClaim, &ui.buttonClose, &ui.buttonCloseWindow, &ui.buttonCloseReward, &ui.buttonAdvanceDay,
        &ui.buttonAdvanceHour, &ui.buttonReset, &ui.buttonReloadScene}) {
    (*button)->onClick.add(ui, "ButtonClick");
  }
  return root;
}

}  // namespace content
