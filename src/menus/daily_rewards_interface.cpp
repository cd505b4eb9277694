/*
 * Runs the daily reward window: it builds a card for each reward, wires the buttons and turns the
 * answers of DailyRewards into card states, texts and profile values. A claim goes from Claim to
 * ClaimPrize, which calls back OnClaimPrize to add the goods, and ends in UpdateUI. The per-frame
 * ticking starts only in OnInitialize, so the handlers must be registered before the reward
 * component raises that event. readyToClaim links the two halves: while it is set, the countdown
 * rests.
 */
#include "menus/daily_rewards_interface.h"

#include <fmt/format.h>

#include "menus/daily_reward_grants.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_widgets.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

// Binds a click to an operation by name; an unassigned button is skipped. The names passed must
// match those registered in describe.
void onClick(const engine::Ref<engine::ui::Button>& button, engine::Component& target, std::string_view op) {
  if (engine::ui::Button* b = button.get()) b->onClick.add(target, op);
}

}  // namespace

void DailyRewardsInterface::onCreate() {
  showCanvas(false);
  // Looked up on the window's own object; onActivate needs it to add its handlers.
  dailyRewards = object().get<DailyRewards>();
}

void DailyRewardsInterface::onActivate() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  // The handlers hold a reference that can turn empty instead of `this`, so an event raised after
  // the window is gone does nothing.
  engine::Ref<DailyRewardsInterface> self(this);
  claimHandler_ = rewards->onClaimPrize.add([self](int day) {
    if (DailyRewardsInterface* w = self.get()) w->OnClaimPrize(day);
  });
  initializeHandler_ = rewards->onInitialize.add([self](bool error, std::string message) {
    if (DailyRewardsInterface* w = self.get()) w->OnInitialize(error, std::move(message));
  });
}

void DailyRewardsInterface::onDeactivate() {
  if (DailyRewards* rewards = dailyRewards.get()) {
    // Without the removal, the next activation would add a second pair of handlers, and one claim
    // would then grant its goods twice.
    rewards->onClaimPrize.remove(claimHandler_);
    rewards->onInitialize.remove(initializeHandler_);
  }
}

void DailyRewardsInterface::onFirstFrame() {
  if (!dailyRewards)
    log().errorf("{}: no DailyRewards on \"{}\"; the window stays shut", kType, object().name());
  // The cards come before UpdateUI, which gives them their first states.
  buildCards();
  menus::show(panelDebug, isDebug);
  // Hidden until UpdateUI finds that nothing can be claimed; without a reward component it stays
  // hidden.
  if (engine::ui::Button* close = buttonClose.get()) close->object().setActive(false);
  bindButtons();
  if (dailyRewards) UpdateUI();
}

void DailyRewardsInterface::buildCards() {
  DailyRewards* rewards = dailyRewards.get();
  engine::SceneObject* group = dailyRewardsGroup.get();
  if (!rewards || !group || !dailyRewardTemplate) return;
  for (int d = 1; d <= static_cast<int>(rewards->rewards.size()); ++d) {
    engine::SceneObject& card =
        world().instantiate(dailyRewardTemplate, {0.f, 0.f, 0.f}, {1, 0, 0, 0}, group);
    card.transform().setLocalScale({1.f, 1.f, 1.f});
    auto* ui = card.get<DailyRewardUI>();
    if (!ui) {
      log().errorf("{}: the card template \"{}\" has no DailyRewardUI", kType, dailyRewardTemplate.name);
      world().destroy(card);
      // Further copies of the same template would lack the component too, so building stops at the
      // first one.
      return;
    }
    placeCard(card, d - 1);
    ui->day = d;
    ui->reward = rewards->GetReward(d);
    ui->Initialize();
    // Cards are added in day order, so day d sits at index d-1; SnapToReward relies on this.
    dailyRewardsUI.emplace_back(ui);
  }
}

// Places a card in a grid counted from 0. In a group 700 wide, cards of 200 by 200 make cells of
// 216 and three columns; index 4 falls in column 1, row 1, at (324, 324). The group is used
// unchecked here because buildCards has already tested it.
void DailyRewardsInterface::placeCard(engine::SceneObject& card, int index) const {
  auto* rect = card.get<engine::ui::Rect>();
  const auto* area = dailyRewardsGroup->get<engine::ui::Rect>();
  if (!rect || !area) return;
  // Row by row, as many to a row as the group holds.
  constexpr float kGap = 16.f;
  const glm::vec2 cell = rect->size + glm::vec2(kGap);
  // At least one column, or a group narrower than a cell would lead to a division by zero below.
  const int columns = std::max(1, static_cast<int>(area->size.x / cell.x));
  const glm::vec2 at(static_cast<float>(index % columns), static_cast<float>(index / columns));
  rect->anchor = {0.f, 0.f};
  // The half cell moves the position from the cell's corner to its middle.
  rect->position = (at + glm::vec2(0.5f)) * cell;
}

void DailyRewardsInterface::bindButtons() {
  onClick(buttonClaim, *this, "Claim");
  if (engine::ui::Button* b = buttonCloseReward.get()) {
    engine::Ref<DailyRewardsInterface> self(this);
    b->onClick.add([self] {
      DailyRewardsInterface* w = self.get();
      if (!w) return;
      menus::show(w->panelReward, false);
      // With keepOpen off, closing the prize panel shuts the whole window as well.
      w->showCanvas(w->dailyRewards && w->dailyRewards->keepOpen);
    });
  }
  for (const auto* button : {&buttonClose, &buttonCloseWindow}) {
    if (engine::ui::Button* b = button->get()) {
      engine::Ref<DailyRewardsInterface> self(this);
      b->onClick.add([self] {
        if (DailyRewardsInterface* w = self.get()) w->showCanvas(false);
      });
    }
  }
  onClick(buttonAdvanceDay, *this, "AdvanceDay");
  onClick(buttonAdvanceHour, *this, "AdvanceHour");
  onClick(buttonReset, *this, "ResetRewards");
  onClick(buttonReloadScene, *this, "ReloadScene");
}

void DailyRewardsInterface::showCanvas(bool shown) {
  menus::show(canvas, shown);
}

// ClaimPrize runs OnClaimPrize before it returns and then checks the rewards again, so UpdateUI
// shows the outcome: the day as claimed, or still open if the claim failed.
void DailyRewardsInterface::Claim() {
  if (!dailyRewards) return;
  dailyRewards->ClaimPrize();
  readyToClaim = false;
  UpdateUI();
}

void DailyRewardsInterface::Open() {
  DailyRewards* rewards = dailyRewards.get();
  // Without a time there is no answer about the rewards, so the window does not open.
  if (!rewards || !rewards->isInitialized || rewards->isErrorConnect) return;
  // The pending automatic opening is used up, so OpenOverHub cannot bring the window back after
  // the player has closed it.
  openPending_ = false;
  UpdateUI();
  showCanvas(true);
  SnapToReward();
  CheckTimeDifference();
}

// Moves only the offset in memory; it reaches the profile with the next claim. Right after a
// claim, one step opens the next day, while two steps make a gap of two days and, with resetPrize
// set, restart the cycle at day 1.
void DailyRewardsInterface::AdvanceDay() {
  if (!dailyRewards) return;
  dailyRewards->debugTime += std::chrono::hours(24);
  UpdateUI();
}

void DailyRewardsInterface::AdvanceHour() {
  if (!dailyRewards) return;
  dailyRewards->debugTime += std::chrono::hours(1);
  UpdateUI();
}

void DailyRewardsInterface::ResetRewards() {
  if (!dailyRewards) return;
  dailyRewards->Reset();
  dailyRewards->debugTime = TimeSpan{0};
  // The earliest date makes the time left negative. With readyToClaim cleared, the next
  // CheckTimeDifference therefore calls UpdateUI, which finds no stored claim and offers day 1.
  dailyRewards->lastRewardTime = DateTime::MinValue();
  readyToClaim = false;
}

void DailyRewardsInterface::ReloadScene() {
  world().load(world().currentScene().index);
}

void DailyRewardsInterface::UpdateUI() {
  DailyRewards* rewards = dailyRewards.get();
  if (!rewards) return;
  // Checked first, since everything below reads availableReward and lastReward.
  rewards->CheckRewards();
  profile::Profile profile(prefs(), log());
  profile.set(keys::LastRewardCopy, rewards->lastReward);
  // The component's answer, not the cards': the window may refresh before its cards are built.
  const bool claimable = rewards->availableReward >= 1;
  for (const auto& ref : dailyRewardsUI) {
    DailyRewardUI* card = ref.get();
    if (!card) continue;
    // With lastReward 2 and availableReward 3, cards 1 and 2 are claimed, card 3 is highlighted
    // and the rest lie ahead. An availableReward of 0 matches no card, as days start at 1, so card
    // 3 then lies ahead too.
    if (card->day == rewards->availableReward) {
      card->state = DailyRewardUI::DailyRewardState::UNCLAIMED_AVAILABLE;
    } else if (card->day <= rewards->lastReward) {
      card->state = DailyRewardUI::DailyRewardState::CLAIMED;
    } else {
      card->state = DailyRewardUI::DailyRewardState::UNCLAIMED_UNAVAILABLE;
    }
    card->Refresh();
  }
  // What a loop over the cards would leave in them, written once: the last claimed day, and whether a day
  // can be claimed now. A restarted cycle so shows day 0 on the menu, not the day the last cycle ended on.
  profile.set(keys::Day, rewards->lastReward);
  profile.setFlag(keys::Available, claimable);
  if (engine::ui::Button* claim = buttonClaim.get()) claim->object().setActive(claimable);
  if (engine::ui::Button* close = buttonClose.get()) close->object().setActive(!claimable);
  // There is no text for the other case here: CheckTimeDifference writes the countdown.
  if (claimable) {
    SnapToReward();
    menus::setText(textTimeDue, "You can claim your reward!");
  }
  readyToClaim = claimable;
}

void DailyRewardsInterface::SnapToReward() {
  engine::ui::ScrollView* scroll = scrollRect.get();
  engine::SceneObject* group = dailyRewardsGroup.get();
  DailyRewards* rewards = dailyRewards.get();
  if (!scroll || !group || !rewards || dailyRewardsUI.empty()) return;
  const size_t last = dailyRewardsUI.size() - 1;
  // Used as an index from 0, the last claimed day points at the card after it: 2 gives day 3.
  // After the final day of six it is held at index 5.
  const size_t i = std::min(static_cast<size_t>(std::max(rewards->lastReward, 0)), last);
  DailyRewardUI* card = dailyRewardsUI[i].get();
  if (!card) return;
  // The card is searched for among the children, because the group may hold objects other than
  // cards.
  const auto& children = group->children();
  for (size_t at = 0; at < children.size(); ++at) {
    if (children[at].get() == &card->object()) {
      // The third of six children gives 2/6, about 0.33; the result stays below 1.
      scroll->setVerticalPosition(static_cast<float>(at) / static_cast<float>(children.size()));
      return;
    }
  }
}

void DailyRewardsInterface::CheckTimeDifference() {
  DailyRewards* rewards = dailyRewards.get();
  // Once a day is open there is nothing to count down, and this return also keeps UpdateUI from
  // running every frame.
  if (readyToClaim || !rewards) return;
  const TimeSpan difference = rewards->GetTimeDifference();
  if (difference > TimeSpan{0}) {
    formattedTs = rewards->GetFormattedTime(difference);
    menus::setText(textTimeDue, fmt::format("Come back in {0} for your next reward", formattedTs));
  } else {
    // Provisional: UpdateUI replaces it with what CheckRewards decides.
    readyToClaim = true;
    UpdateUI();
    SnapToReward();
  }
}

void DailyRewardsInterface::OnInitialize(bool error, std::string /*message*/) {
  // The reward component has logged why; the window stays shut and the menu keeps its own text.
  if (error || !dailyRewards) return;
  UpdateUI();
  // Stays set if the hub is not showing yet, so a later call of OpenOverHub can still open the
  // window.
  openPending_ = true;
  OpenOverHub();
  SnapToReward();
  CheckTimeDifference();
  startSequence(ticking());
}

void DailyRewardsInterface::OpenOverHub() {
  // Never over a first run's choice of soldier (the first click meant for an avatar would land on the
  // window), another screen of the menu or a level reached while the time service was still answering.
  if (!openPending_ || !dailyRewards) return;
  const MainMenuManager* menu = MainMenuManager::Live(world());
  if (!menu || !menu->HubShown()) return;
  openPending_ = false;
  // With keepOpen off, the window opens by itself only when a day can be claimed. The pending
  // opening is spent either way.
  showCanvas(dailyRewards->keepOpen || dailyRewards->availableReward > 0);
}

engine::Sequence DailyRewardsInterface::ticking() {
  for (;;) {
    // The clock moves first, so the countdown and the text handed to the menu belong to this
    // frame.
    if (DailyRewards* rewards = dailyRewards.get()) rewards->TickTime();
    CheckTimeDifference();
    // The window outlives the menu scene it was built in: it refreshes whichever menu shows now, if any.
    if (MainMenuManager* menu = MainMenuManager::Live(world())) menu->UpdateDailyReward(formattedTs);
    co_await engine::nextFrame();
  }
}

// Called from inside ClaimPrize's transaction, so the amounts added here are stored together with
// the claim or not at all. Day 2 adds 500 coins, 50 bullets and 2 health kits, and no rockets.
void DailyRewardsInterface::OnClaimPrize(int day) {
  const Reward reward = dailyRewards ? dailyRewards->GetReward(day) : Reward{};
  menus::show(panelReward, true);
  menus::setPicture(imageReward, reward.sprite);
  // A reward without an amount shows only its text and adds nothing, yet the day still counts as
  // claimed.
  if (reward.reward < 1) {
    menus::setText(textReward, fmt::format("You got {0}!", reward.unit));
    return;
  }
  if (day < 1 || day > static_cast<int>(kDailyGrants.size())) return;
  const DailyGrant& grant = kDailyGrants[static_cast<size_t>(day - 1)];
  menus::setText(textReward, std::string(grant.text));
  AddCash(grant.coins);
  if (grant.bullets > 0) AddBullets(grant.bullets);
  if (grant.rockets > 0) AddRockets(grant.rockets);
  AddHealthPack(grant.healthKits);
  // Comes after the additions, when the new coin total is already in the profile.
  if (MainMenuManager* menu = MainMenuManager::Live(world())) menu->ShowCash();
}

// Like the three methods below, adds to a running total through a short-lived Profile over the
// same preferences, so a call from OnClaimPrize joins the open transaction.
void DailyRewardsInterface::AddCash(int amount) {
  profile::Profile(prefs(), log()).add(keys::TotalCoins, amount);
}

void DailyRewardsInterface::AddBullets(int amount) {
  profile::Profile(prefs(), log()).add(keys::TotalBullets, amount);
}

void DailyRewardsInterface::AddRockets(int amount) {
  profile::Profile(prefs(), log()).add(keys::TotalRockets, amount);
}

void DailyRewardsInterface::AddHealthPack(int amount) {
  profile::Profile(prefs(), log()).add(keys::HealthPack, amount);
}

void DailyRewardsInterface::ButtonClick() {
  menus::buttonClick(world());
}

// bindButtons refers to Claim, AdvanceDay, AdvanceHour, ResetRewards and ReloadScene by these
// strings, so a rename has to change both places.
void DailyRewardsInterface::describe(engine::Describe<DailyRewardsInterface>& d) {
  d.op("UpdateUI", &DailyRewardsInterface::UpdateUI);
  d.op("SnapToReward", &DailyRewardsInterface::SnapToReward);
  d.op("CheckTimeDifference", &DailyRewardsInterface::CheckTimeDifference);
  d.op("OnClaimPrize", &DailyRewardsInterface::OnClaimPrize);
  d.op("AddCash", &DailyRewardsInterface::AddCash);
  d.op("AddBullets", &DailyRewardsInterface::AddBullets);
  d.op("AddRockets", &DailyRewardsInterface::AddRockets);
  d.op("AddHealthPack", &DailyRewardsInterface::AddHealthPack);
  d.op("ButtonClick", &DailyRewardsInterface::ButtonClick);
  d.op("Claim", &DailyRewardsInterface::Claim);
  d.op("Open", &DailyRewardsInterface::Open);
  d.op("OpenOverHub", &DailyRewardsInterface::OpenOverHub);
  d.op("AdvanceDay", &DailyRewardsInterface::AdvanceDay);
  d.op("AdvanceHour", &DailyRewardsInterface::AdvanceHour);
  d.op("ResetRewards", &DailyRewardsInterface::ResetRewards);
  d.op("ReloadScene", &DailyRewardsInterface::ReloadScene);
  d.field("canvas", &DailyRewardsInterface::canvas);
  d.field("dailyRewardTemplate", &DailyRewardsInterface::dailyRewardTemplate);
  d.field("isDebug", &DailyRewardsInterface::isDebug);
  d.field("panelDebug", &DailyRewardsInterface::panelDebug);
  d.field("panelReward", &DailyRewardsInterface::panelReward);
  d.field("textReward", &DailyRewardsInterface::textReward);
  d.field("imageReward", &DailyRewardsInterface::imageReward);
  d.field("buttonClaim", &DailyRewardsInterface::buttonClaim);
  d.field("buttonClose", &DailyRewardsInterface::buttonClose);
  d.field("buttonCloseWindow", &DailyRewardsInterface::buttonCloseWindow);
  d.field("textTimeDue", &DailyRewardsInterface::textTimeDue);
  d.field("dailyRewardsGroup", &DailyRewardsInterface::dailyRewardsGroup);
  d.field("scrollRect", &DailyRewardsInterface::scrollRect);
  d.field("readyToClaim", &DailyRewardsInterface::readyToClaim);
  d.field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI);
  d.field("dailyRewards", &DailyRewardsInterface::dailyRewards);
  d.field("formattedTs", &DailyRewardsInterface::formattedTs);
}
