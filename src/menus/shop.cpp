/*
 * Sells packs for coins and grants them for watched videos, with one set of routines for all three
 * families. The public methods only pick a family and a pack; family() then supplies the lists,
 * labels and profile keys that purchase, requestVideo and videoComplete work on. A video runs in
 * two steps: requestVideo records the pack in the profile once the ad call succeeds, and a later
 * completion call brings the pack index back to videoComplete. Totals and counts live in the
 * profile alone, so each change is stored first and the labels are then read back from it.
 */
#include "menus/shop.h"

#include <algorithm>
#include <array>
#include <limits>

#include "ads/pelion_vantor_ads.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_widgets.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

using engine::ui::Label;

// Everything in which the three families differ.
struct Shop::Family {
  // Appears in error lines only.
  std::string_view name;
  keys::IntKey total;         // the stored total
  engine::Ref<Label>* label;  // shows the total
  // The three lists belong to the shop and are indexed by pack from 0. They may hold fewer than
  // kPacks entries, so every use follows isPack or a size check.
  const std::vector<int32_t>& price;
  const std::vector<int32_t>& size;
  const std::vector<int32_t>& videos;
  std::array<keys::IntKey, kPacks> counters;  // videos watched towards each pack
  // Pointers to the shop's own label references, so a Family must not outlive its Shop.
  std::array<engine::Ref<Label>*, kPacks> watched;
  std::array<engine::Ref<Label>*, kPacks> needed;
  // requestVideo stores the requested pack here and sets flagKey to 1 beside it.
  keys::IntKey packIdKey;
  keys::IntKey flagKey;
  // Starts with a space because it is joined straight to a number: 50 gives "You Have Purchased 50
  // Bullets".
  std::string_view word;    // of the purchase text
  std::string_view suffix;  // of the progress text
};

// Builds the family's record afresh on each call. The values are matched to the fields by
// position, and several neighbours share a type, so two swapped keys or lists would still compile
// and pay out or charge the wrong thing.
Shop::Family Shop::family(Kind kind) {
  switch (kind) {
    case Kind::Bullets:
      return {"bullet",
              keys::TotalBullets,
              &bullets,
              bulletsPackCash,
              bulletsPack_Count,
              bulletsPack_VideoCount,
              {keys::B_video1, keys::B_video2, keys::B_video3},
              {&videoCountBulletsPack1, &videoCountBulletsPack2, &videoCountBulletsPack3},
              {&videoTotalBulletsPack1, &videoTotalBulletsPack2, &videoTotalBulletsPack3},
              keys::BulletPackID,
              keys::Bullet,
              " Bullets",
              " More Video To Get Bullets"};
    case Kind::Rockets:
      return {"rocket",
              keys::TotalRockets,
              &rockets,
              RocketsPackCash,
              RocketsPack_Count,
              RocketsPack_VideoCount,
              {keys::R_video1, keys::R_video2, keys::R_video3},
              {&videoCountRocketsPack1, &videoCountRocketsPack2, &videoCountRocketsPack3},
              {&videoTotalRocketsPack1, &videoTotalRocketsPack2, &videoTotalRocketsPack3},
              keys::RocketPackID,
              keys::Rocket,
              " Rockets",
              " More Video To Get Rockets"};
    // Health leaves the switch for the return below it, so the function ends in a return whatever
    // the value of kind.
    case Kind::Health:
      break;
  }
  // The three health keys are easy to confuse: HealthPack is the total, HealthPackID the requested
  // pack and Health the request flag.
  return {"health",
          keys::HealthPack,
          &healthKits,
          healthsPackCash,
          healthsPack_Count,
          healthsPack_VideoCount,
          {keys::H_video1, keys::H_video2, keys::H_video3},
          {&videoCountHealthPack1, &videoCountHealthPack2, &videoCountHealthPack3},
          {&videoTotalHealthPack1, &videoTotalHealthPack2, &videoTotalHealthPack3},
          keys::HealthPackID,
          keys::Health,
          " HealthPack",
          " More Video To Get Health Packs"};
}

namespace {

using menus::setText;
using menus::show;

}  // namespace

// Each name is a string apart from the C++ identifier, so renaming a member leaves its registered
// name unchanged unless the string is edited too.
void Shop::describe(engine::Describe<Shop>& d) {
  d.op("ShowElement", &Shop::ShowElement);
  d.op("ShowBullets", &Shop::ShowBullets);
  d.op("ShowRockets", &Shop::ShowRockets);
  d.op("ShowHealthKit", &Shop::ShowHealthKit);
  d.op("ShowCash", &Shop::ShowCash);
  d.op("ShowBulletPack_1_Video", &Shop::ShowBulletPack_1_Video);
  d.op("ShowBulletPack_2_Video", &Shop::ShowBulletPack_2_Video);
  d.op("ShowBulletPack_3_Video", &Shop::ShowBulletPack_3_Video);
  d.op("ShowRocketPack_1_Video", &Shop::ShowRocketPack_1_Video);
  d.op("ShowRocketPack_2_Video", &Shop::ShowRocketPack_2_Video);
  d.op("ShowRocketPack_3_Video", &Shop::ShowRocketPack_3_Video);
  d.op("ShowHealthPack_1_Video", &Shop::ShowHealthPack_1_Video);
  d.op("ShowHealthPack_2_Video", &Shop::ShowHealthPack_2_Video);
  d.op("ShowHealthPack_3_Video", &Shop::ShowHealthPack_3_Video);
  d.op("PurchasedBullets_Cash", &Shop::PurchasedBullets_Cash);
  d.op("PurchasedRockets_Cash", &Shop::PurchasedRockets_Cash);
  d.op("PurchasedHealth_Cash", &Shop::PurchasedHealth_Cash);
  d.op("SHowRewardedeAd_PurchasedBullets", &Shop::SHowRewardedeAd_PurchasedBullets);
  d.op("SHowRewardedeAd_PurchasedRockets", &Shop::SHowRewardedeAd_PurchasedRockets);
  d.op("SHowRewardedeAd_PurchasedHealth", &Shop::SHowRewardedeAd_PurchasedHealth);
  d.op("OnPurchasedBullets_VideoComplete", &Shop::OnPurchasedBullets_VideoComplete);
  d.op("OnPurchasedRockets_VideoComplete", &Shop::OnPurchasedRockets_VideoComplete);
  d.op("OnPurchasedHealth_VideoComplete", &Shop::OnPurchasedHealth_VideoComplete);
  d.op("Check_Bullet_Watched_Videos", &Shop::Check_Bullet_Watched_Videos);
  d.op("Check_Rocket_Watched_Videos", &Shop::Check_Rocket_Watched_Videos);
  d.op("Check_Health_Watched_Videos", &Shop::Check_Health_Watched_Videos);
  d.field("storeElements", &Shop::storeElements);
  d.field("bullets", &Shop::bullets);
  d.field("coins", &Shop::coins);
  d.field("rockets", &Shop::rockets);
  d.field("healthKits", &Shop::healthKits);
  d.field("notenoughCash", &Shop::notenoughCash);
  d.field("waitForPurchase", &Shop::waitForPurchase);
  d.field("ConformPurchase", &Shop::ConformPurchase);
  d.field("ConformPurchaseText", &Shop::ConformPurchaseText);
  d.field("bulletsPackCash", &Shop::bulletsPackCash);
  d.field("bulletsPack_Count", &Shop::bulletsPack_Count);
  d.field("bulletsPack_VideoCount", &Shop::bulletsPack_VideoCount);
  d.field("RocketsPackCash", &Shop::RocketsPackCash);
  d.field("RocketsPack_Count", &Shop::RocketsPack_Count);
  d.field("RocketsPack_VideoCount", &Shop::RocketsPack_VideoCount);
  d.field("healthsPackCash", &Shop::healthsPackCash);
  d.field("healthsPack_Count", &Shop::healthsPack_Count);
  d.field("healthsPack_VideoCount", &Shop::healthsPack_VideoCount);
  d.field("videoCountBulletsPack1", &Shop::videoCountBulletsPack1);
  d.field("videoTotalBulletsPack1", &Shop::videoTotalBulletsPack1);
  d.field("videoCountBulletsPack2", &Shop::videoCountBulletsPack2);
  d.field("videoTotalBulletsPack2", &Shop::videoTotalBulletsPack2);
  d.field("videoCountBulletsPack3", &Shop::videoCountBulletsPack3);
  d.field("videoTotalBulletsPack3", &Shop::videoTotalBulletsPack3);
  d.field("videoCountRocketsPack1", &Shop::videoCountRocketsPack1);
  d.field("videoTotalRocketsPack1", &Shop::videoTotalRocketsPack1);
  d.field("videoCountRocketsPack2", &Shop::videoCountRocketsPack2);
  d.field("videoTotalRocketsPack2", &Shop::videoTotalRocketsPack2);
  d.field("videoCountRocketsPack3", &Shop::videoCountRocketsPack3);
  d.field("videoTotalRocketsPack3", &Shop::videoTotalRocketsPack3);
  d.field("videoCountHealthPack1", &Shop::videoCountHealthPack1);
  d.field("videoTotalHealthPack1", &Shop::videoTotalHealthPack1);
  d.field("videoCountHealthPack2", &Shop::videoCountHealthPack2);
  d.field("videoTotalHealthPack2", &Shop::videoTotalHealthPack2);
  d.field("videoCountHealthPack3", &Shop::videoCountHealthPack3);
  d.field("videoTotalHealthPack3", &Shop::videoTotalHealthPack3);
}

// Starts on the first tab and reads every label from the profile again, so changes made while the
// shop was closed show up. ShowElement also plays the button click, so opening the shop sounds
// like a press.
void Shop::onActivate() {
  ShowElement(0);
  ShowBullets();
  ShowHealthKit();
  ShowRockets();
  ShowCash();
  for (Kind kind : {Kind::Bullets, Kind::Rockets, Kind::Health}) {
    for (size_t pack = 0; pack < kPacks; ++pack) showPack(kind, pack);
  }
}

void Shop::ShowElement(int index) {
  // A negative index becomes a huge unsigned value that matches no tab, so it hides them all, as
  // does an index past the end.
  for (size_t i = 0; i < storeElements.size(); ++i) show(storeElements[i], i == static_cast<size_t>(index));
  menus::buttonClick(world());
}

// --- labels

void Shop::showTotal(Kind kind) {
  // Reads the stored total rather than taking a number, so callers must store their change before
  // calling.
  const Family f = family(kind);
  setText(*f.label, std::to_string(profile::Profile(prefs(), log()).get(f.total)));
  // The other families leave the header alone here; purchase and videoComplete refresh it
  // themselves.
  if (kind == Kind::Bullets) refreshHeader();
}

void Shop::showPack(Kind kind, size_t pack) {
  const Family f = family(kind);
  setText(*f.watched[pack], std::to_string(watchedVideos(f.counters[pack])));
  // With no video count set for this pack, the label keeps its present text instead of reading
  // past the list's end.
  if (pack < f.videos.size()) setText(*f.needed[pack], std::to_string(f.videos[pack]));
}

void Shop::ShowBullets() {
  showTotal(Kind::Bullets);
}
void Shop::ShowRockets() {
  showTotal(Kind::Rockets);
}
void Shop::ShowHealthKit() {
  showTotal(Kind::Health);
}
void Shop::ShowCash() {
  setText(coins, std::to_string(profile::Profile(prefs(), log()).get(keys::TotalCoins)));
}
void Shop::ShowBulletPack_1_Video() {
  showPack(Kind::Bullets, 0);
}
void Shop::ShowBulletPack_2_Video() {
  showPack(Kind::Bullets, 1);
}
void Shop::ShowBulletPack_3_Video() {
  showPack(Kind::Bullets, 2);
}
void Shop::ShowRocketPack_1_Video() {
  showPack(Kind::Rockets, 0);
}
void Shop::ShowRocketPack_2_Video() {
  showPack(Kind::Rockets, 1);
}
void Shop::ShowRocketPack_3_Video() {
  showPack(Kind::Rockets, 2);
}
void Shop::ShowHealthPack_1_Video() {
  showPack(Kind::Health, 0);
}
void Shop::ShowHealthPack_2_Video() {
  showPack(Kind::Health, 1);
}
void Shop::ShowHealthPack_3_Video() {
  showPack(Kind::Health, 2);
}

// --- buying and earning

bool Shop::isPack(const Family& f, int index, std::string_view use) {
  // A pack exists only if all its lists reach it: with 3 prices, 3 sizes and 2 video counts, only
  // 0 and 1 pass, even for a coin purchase.
  const size_t packs = std::min({kPacks, f.price.size(), f.size.size(), f.videos.size()});
  // The sign is tested first, because a negative index cast to size_t would turn into a large
  // positive one.
  if (index >= 0 && static_cast<size_t>(index) < packs) return true;
  log().errorf("Shop: {} of {} pack index {}, but the shop has {} such packs", use, f.name, index, packs);
  return false;
}

// The click at the end sounds for every outcome: bought, too few coins or a bad index.
void Shop::purchase(Kind kind, int index) {
  const Family f = family(kind);
  if (isPack(f, index, "a purchase")) {
    const auto pack = static_cast<size_t>(index);
    profile::Profile profile(prefs(), log());
    // Having exactly the price is enough: 500 coins buy a 500-coin pack and leave 0.
    if (profile.get(keys::TotalCoins) < f.price[pack]) {
      show(notenoughCash, true);
    } else {
      // Coins and goods are both stored before any label is refreshed, since the show methods read
      // the profile again.
      profile.add(keys::TotalCoins, -f.price[pack]);
      profile.add(f.total, f.size[pack]);
      showTotal(kind);
      ShowCash();
      // The header shows the coins too, whichever family was bought.
      refreshHeader();
      confirm(fmt::format("You Have Purchased {}{}", f.size[pack], f.word));
    }
  }
  menus::buttonClick(world());
}

void Shop::PurchasedBullets_Cash(int index) {
  purchase(Kind::Bullets, index);
}
void Shop::PurchasedRockets_Cash(int index) {
  purchase(Kind::Rockets, index);
}
void Shop::PurchasedHealth_Cash(int index) {
  purchase(Kind::Health, index);
}

// Only asks for the video; nothing is granted here. A bad index, an absent ads object or a refused
// request returns with both keys untouched.
void Shop::requestVideo(Kind kind, int packid) {
  const Family f = family(kind);
  if (!isPack(f, packid, "a video")) return;
  PelionVantorAds* ads = world().shared<PelionVantorAds>("a pack video");
  // The pack is registered only for a video that is shown: a refused request leaves nothing pending.
  if (!ads || !ads->CallVantor_Pelion_RewardeVideo()) return;
  // The index is stored counting from 0, the form isPack and videoComplete expect.
  prefs().setInt(f.packIdKey, packid);
  prefs().setInt(f.flagKey, 1);
}

void Shop::SHowRewardedeAd_PurchasedBullets(int packid) {
  requestVideo(Kind::Bullets, packid);
}
void Shop::SHowRewardedeAd_PurchasedRockets(int packid) {
  requestVideo(Kind::Rockets, packid);
}
void Shop::SHowRewardedeAd_PurchasedHealth(int packid) {
  requestVideo(Kind::Health, packid);
}

// Turns one finished video into either a full pack or one more step towards it. The purchase text
// is used for both coins and videos, so the player sees the same confirmation when a pack is
// earned.
void Shop::videoComplete(Kind kind, int index) {
  const Family f = family(kind);
  if (!isPack(f, index, "a completed video")) {
    // The player has already watched the video, so a bad index falls back to the first pack. The
    // second check covers a family whose lists have no packs at all, where reading size[0] would
    // run past the end.
    if (!isPack(f, 0, "a completed video")) return;
    log().errorf("Shop: the {} video counts for pack 1, which every video earns", f.name);
    index = 0;
  }
  const auto pack = static_cast<size_t>(index);
  profile::Profile profile(prefs(), log());
  std::string text;
  // The first pack ignores its video count: one video grants it, and its counter is put back to 0.
  if (pack == 0) {
    profile.add(f.total, f.size[0]);
    prefs().setInt(f.counters[0], 0);
    text = fmt::format("You Have Purchased {}{}", f.size[0], f.word);
  } else {
    const int before = watchedVideos(f.counters[pack]);
    // With 3 needed, a stored 0 becomes 1 and the text says "Watch 2 More Video To Get Bullets"; a
    // stored 2 grants the pack and returns to 0. A count of 1 or less grants it on the first
    // video.
    const int needed = f.videos[pack];
    // This video reaches the count (or a count beyond it, left by data that asked for more videos).
    if (before >= needed - 1) {
      profile.add(f.total, f.size[pack]);
      prefs().setInt(f.counters[pack], 0);
      text = fmt::format("You Have Purchased {}{}", f.size[pack], f.word);
    } else {
      // Cannot overflow: this branch is reached only while before is below needed - 1.
      prefs().setInt(f.counters[pack], before + 1);
      text = fmt::format("Watch {}{}", needed - (before + 1), f.suffix);
    }
  }
  confirm(text);
  // These run after the counter and total are stored, so the labels show the new values.
  showPack(kind, pack);
  showTotal(kind);
  // Needed for health packs, whose total is in the header but is not refreshed by showTotal.
  refreshHeader();
}

void Shop::OnPurchasedBullets_VideoComplete(int index) {
  videoComplete(Kind::Bullets, index);
}
void Shop::OnPurchasedRockets_VideoComplete(int index) {
  videoComplete(Kind::Rockets, index);
}
void Shop::OnPurchasedHealth_VideoComplete(int index) {
  videoComplete(Kind::Health, index);
}

// --- helpers

int Shop::watchedVideos(keys::IntKey counter) {
  // The upper bound is the largest int, so only a negative count can fall outside the range.
  return profile::Profile(prefs(), log()).within(counter, 0, std::numeric_limits<int>::max());
}

void Shop::confirm(const std::string& text) {
  show(ConformPurchase, true);
  setText(ConformPurchaseText, text);
}

void Shop::refreshHeader() {
  // Without a live main menu there is no header to update, and the shop carries on.
  if (MainMenuManager* menu = MainMenuManager::Live(world())) menu->ShowCash();
}
