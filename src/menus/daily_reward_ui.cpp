/*
 * Paints one reward card from the day, reward and state that its owner sets beforehand. Initialize
 * writes the card's fixed content; Refresh lays the state over it. Both unclaimed states run
 * Initialize again, because the claimed look overwrites the reward text and hides the gift
 * pictures. Widget references are tested before use, so a card may lack some of them.
 */
#include "menus/daily_reward_ui.h"

#include <fmt/format.h>

void DailyRewardUI::Initialize() {
  if (auto* label = textDay.get()) label->text = fmt::format("Day {0}", day);
  // An amount below 1 is not shown as a number: the unit alone becomes the text, whatever
  // showRewardName says.
  if (reward.reward >= 1) {
    if (showRewardName) {
      if (auto* label = textReward.get()) label->text = fmt::format("{} {}", reward.reward, reward.unit);
    } else if (day >= 1 && static_cast<size_t>(day) <= dayGifts.size()) {
      // Day 3 switches on dayGifts[2]; a day past the list shows no picture.
      if (auto* gift = dayGifts[static_cast<size_t>(day - 1)].get()) gift->setActive(true);
    }
  } else if (auto* label = textReward.get()) {
    label->text = reward.unit;
  }
  if (auto* image = imageReward.get()) image->picture = reward.sprite;
}

void DailyRewardUI::Refresh() {
  auto showHighlight = [this](bool on) {
    if (auto* h = highlight.get()) h->object().setActive(on);
  };
  switch (state) {
    case DailyRewardState::UNCLAIMED_AVAILABLE:
      // A card claimed earlier in this window's life shows its reward again once the cycle restarts.
      Initialize();
      showHighlight(true);
      break;
    case DailyRewardState::UNCLAIMED_UNAVAILABLE:
      Initialize();
      showHighlight(false);
      if (auto* background = imageRewardBackground.get()) background->color = colorUnclaimed;
      break;
    case DailyRewardState::CLAIMED:
      if (auto* background = imageRewardBackground.get()) background->color = colorClaim;
      for (const auto& gift : dayGifts) {
        if (auto* g = gift.get()) g->setActive(false);
      }
      showHighlight(false);
      if (auto* label = textReward.get()) {
        // A label under an inactive parent would stay unseen, so the parent is switched on too.
        if (auto* parent = label->object().parent()) parent->setActive(true);
        label->text = "Reward Claimed";
      }
      break;
  }
}

void DailyRewardUI::describe(engine::Describe<DailyRewardUI>& d) {
  d.op("Initialize", &DailyRewardUI::Initialize);
  d.op("Refresh", &DailyRewardUI::Refresh);
  d.field("showRewardName", &DailyRewardUI::showRewardName);
  d.field("textDay", &DailyRewardUI::textDay);
  d.field("textReward", &DailyRewardUI::textReward);
  d.field("imageRewardBackground", &DailyRewardUI::imageRewardBackground);
  d.field("imageReward", &DailyRewardUI::imageReward);
  d.field("colorClaim", &DailyRewardUI::colorClaim);
  d.field("colorUnclaimed", &DailyRewardUI::colorUnclaimed);
  d.field("highlight", &DailyRewardUI::highlight);
  d.field("dayGifts", &DailyRewardUI::dayGifts);
  d.field("day", &DailyRewardUI::day);
  d.field("state", &DailyRewardUI::state);
}
