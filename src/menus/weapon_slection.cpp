/*
 * Drives the gun panel from two sources: GunIndex, the gun now shown, and the saved preferences,
 * which hold ownership, coins and video counts. Showing a gun stores its index, and the buy, video
 * and select actions then work on that index without taking one of their own. A rewarded video
 * spans two calls: the request saves which gun it is for, and the completion reads that back,
 * since the player may have moved to another gun meanwhile. Widgets are refreshed from the
 * preferences after a change, so writes must come before the refresh.
 */
#include "menus/weapon_slection.h"

#include <algorithm>
#include <limits>

#include "ads/pelion_vantor_ads.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_widgets.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace keys = profile::keys;

using menus::show;

namespace {

void setText(const engine::Ref<engine::ui::Label>& label, int value) {
  menus::setText(label, std::to_string(value));
}

void setFill(const engine::Ref<engine::ui::Image>& image, float amount) {
  if (engine::ui::Image* i = image.get()) i->setFillAmount(amount);
}

}  // namespace

// The registered names are plain strings, so renaming a member in C++ does not change the name it
// is registered under.
void WeaponSlection::describe(engine::Describe<WeaponSlection>& d) {
  d.op("ShowGun", &WeaponSlection::ShowGun);
  d.op("ShowProperties", &WeaponSlection::ShowProperties);
  d.op("ShowHighLight", &WeaponSlection::ShowHighLight);
  d.op("CheckGunPurchased_Or_Not", &WeaponSlection::CheckGunPurchased_Or_Not);
  d.op("CheckWatchedVideos", &WeaponSlection::CheckWatchedVideos);
  d.op("ShowCash", &WeaponSlection::ShowCash);
  d.op("ShowBullets", &WeaponSlection::ShowBullets);
  d.op("PurchasedGun", &WeaponSlection::PurchasedGun);
  d.op("Purchased_onVideo", &WeaponSlection::Purchased_onVideo);
  d.op("OnVideoComplete", &WeaponSlection::OnVideoComplete);
  d.op("SelectGun", &WeaponSlection::SelectGun);
  d.field("rangeFiller", &WeaponSlection::rangeFiller);
  d.field("damageFiller", &WeaponSlection::damageFiller);
  d.field("magFiller", &WeaponSlection::magFiller);
  d.field("recoilFiller", &WeaponSlection::recoilFiller);
  d.field("allWeapons", &WeaponSlection::allWeapons);
  d.field("weaponPrice", &WeaponSlection::weaponPrice);
  d.field("lockImage", &WeaponSlection::lockImage);
  d.field("buyBtn", &WeaponSlection::buyBtn);
  d.field("SelectBtn", &WeaponSlection::SelectBtn);
  d.field("notEnoughCash", &WeaponSlection::notEnoughCash);
  d.field("watchVideoBtn", &WeaponSlection::watchVideoBtn);
  d.field("totalCashtext", &WeaponSlection::totalCashtext);
  d.field("totalBulletsText", &WeaponSlection::totalBulletsText);
  d.field("totalhealthPacktext", &WeaponSlection::totalhealthPacktext);
  d.field("menuManager", &WeaponSlection::menuManager);
  d.field("videoPrice", &WeaponSlection::videoPrice);
  d.field("videoCountTotal", &WeaponSlection::videoCountTotal);
  d.field("videoCountwatched", &WeaponSlection::videoCountwatched);
  d.field("highlight", &WeaponSlection::highlight);
  d.field("GunIndex", &WeaponSlection::GunIndex);
}

// The lists are filled separately and may differ in length, so the shortest one sets the limit:
// with 8 property sets, 8 objects, 7 prices and 8 video prices, guns 0..6 are usable. The
// highlight list is not counted.
size_t WeaponSlection::gunCount() const {
  return std::min({gunProperties.size(), allWeapons.size(), weaponPrice.size(), videoPrice.size()});
}

bool WeaponSlection::isGun(int index, std::string_view use) {
  if (index >= 0 && static_cast<size_t>(index) < gunCount()) return true;
  // The count becomes an int before 1 is taken off, so an empty list logs 0..-1 rather than a
  // wrapped unsigned number.
  log().errorf("WeaponSlection: {} for gun {}, but the screen has guns 0..{}", use, index,
               static_cast<int>(gunCount()) - 1);
  return false;
}

void WeaponSlection::onActivate() {
  // Ownership of gun 0 is written before ShowGun(0), which reads it to choose between the buy and
  // select buttons.
  prefs().setInt(keys::gun(0), 1);
  ShowGun(0);
  // Must be set before ShowCash and ShowBullets, which pass the refresh on to the menu manager.
  menuManager = world().findObjectOfType<MainMenuManager>();
  ShowCash();
  ShowBullets();
}

void WeaponSlection::ShowGun(int index) {
  if (!isGun(index, "shown")) return;
  // Runs over the whole list, past gunCount() too, so surplus weapon objects are hidden.
  for (size_t i = 0; i < allWeapons.size(); ++i) show(allWeapons[i], i == static_cast<size_t>(index));
  ShowHighLight(index);
  ShowProperties(index);
  CheckGunPurchased_Or_Not(index);
  // CheckWatchedVideos takes no index and reads GunIndex, so the new index has to be stored first.
  GunIndex = index;
  CheckWatchedVideos();
  menus::buttonClick(world());
}

void WeaponSlection::ShowProperties(int index) {
  if (!isGun(index, "bars")) return;
  const GunProperties& gun = gunProperties[static_cast<size_t>(index)];
  setFill(rangeFiller, gun.Range);
  setFill(damageFiller, gun.Damge);
  setFill(magFiller, gun.Mag);
  setFill(recoilFiller, gun.Recoil);
}

// Takes the index unchecked: one without a matching frame, negative ones included, just turns
// every frame off.
void WeaponSlection::ShowHighLight(int index) {
  for (size_t i = 0; i < highlight.size(); ++i) show(highlight[i], i == static_cast<size_t>(index));
}

// Only a stored 1 means owned; a missing entry reads as 0. The select button and the three
// locked-state widgets are always opposites.
void WeaponSlection::CheckGunPurchased_Or_Not(int index) {
  const bool owned = prefs().getInt(keys::gun(index), 0) == 1;
  show(buyBtn, !owned);
  show(watchVideoBtn, !owned);
  show(lockImage, !owned);
  show(SelectBtn, owned);
}

void WeaponSlection::CheckWatchedVideos() {
  if (!isGun(GunIndex, "video counts")) return;
  setText(videoCountwatched, watchedVideos(GunIndex));
  setText(videoCountTotal, videoPrice[static_cast<size_t>(GunIndex)]);
}

void WeaponSlection::ShowCash() {
  // The balance every purchase reads: a fresh profile shows no coins it cannot spend.
  setText(totalCashtext, profile::Profile(prefs(), log()).get(keys::TotalCoins));
  // The menu's header shows the balance too.
  if (MainMenuManager* menu = menuManager.get()) menu->ShowCash();
}

void WeaponSlection::ShowBullets() {
  profile::Profile profile(prefs(), log());
  setText(totalBulletsText, profile.get(keys::TotalBullets));
  setText(totalhealthPacktext, profile.get(keys::HealthPack));
  if (MainMenuManager* menu = menuManager.get()) menu->ShowCash();
}

void WeaponSlection::PurchasedGun() {
  if (isGun(GunIndex, "a purchase")) {
    profile::Profile profile(prefs(), log());
    const int price = weaponPrice[static_cast<size_t>(GunIndex)];
    // A balance equal to the price is enough: 500 coins buy a 500-coin gun and leave 0.
    if (profile.get(keys::TotalCoins) < price) {
      show(notEnoughCash, true);
    } else {
      profile.add(keys::TotalCoins, -price);
      prefs().setInt(keys::gun(GunIndex), 1);
      show(buyBtn, false);
      show(SelectBtn, true);
      show(lockImage, false);
      show(watchVideoBtn, false);
      // Comes after the coins are taken, because ShowCash reads the balance back from the profile.
      ShowCash();
    }
  }
  menus::buttonClick(world());
}

void WeaponSlection::Purchased_onVideo() {
  PelionVantorAds* ads = world().shared<PelionVantorAds>("a gun video");
  // The gun is registered only for a video that is shown: a refused request leaves nothing pending.
  if (!ads || !ads->CallVantor_Pelion_RewardeVideo()) return;
  // OnVideoComplete reads this index back to credit the right gun.
  prefs().setInt(keys::GunVideoIndex, GunIndex);
  prefs().setInt(keys::Weapon, 1);
}

void WeaponSlection::OnVideoComplete() {
  // The video counts for the gun it was asked for, whichever gun is shown when it ends.
  profile::Profile profile(prefs(), log());
  int gun = GunIndex;
  // Falls back to the gun on display when the saved index is not usable.
  if (auto asked = profile.index(keys::GunVideoIndex.name, GunIndex, gunCount())) {
    gun = static_cast<int>(*asked);
  } else {
    log().errorf("WeaponSlection: the gun video counts for the gun shown, {}", GunIndex);
  }
  if (!isGun(gun, "a completed video")) return;
  if (prefs().getInt(keys::gun(gun), 0) == 1) {
    log().infof("gun {} is owned already: the video earns nothing more", gun);
    return;
  }
  const int watched = watchedVideos(gun);
  // The video just finished is not in the count yet, hence the - 1. With a price of 3, the first
  // two videos store 1 and 2; the third finds 2 >= 2 and unlocks the gun. A price of 1 or less
  // unlocks on the first video.
  if (watched >= videoPrice[static_cast<size_t>(gun)] - 1) {
    // The counter keeps its last value and the labels still show it.
    prefs().setInt(keys::gun(gun), 1);
    log().info(std::to_string(prefs().getInt(keys::gun(gun), 0)));
    // Refreshes the buttons of the gun on display, which need not be the one just earned.
    CheckGunPurchased_Or_Not(GunIndex);
    return;
  }
  prefs().setInt(keys::video(gun), watched + 1);
  // The labels describe the shown gun, so progress on another gun leaves them alone.
  if (gun == GunIndex) CheckWatchedVideos();
}

int WeaponSlection::watchedVideos(int gun) {
  const std::string key = keys::video(gun);
  return profile::Profile(prefs(), log()).within(keys::IntKey{key, 0}, 0, std::numeric_limits<int>::max());
}

// Does not test ownership itself; it relies on CheckGunPurchased_Or_Not showing SelectBtn only for
// an owned gun.
void WeaponSlection::SelectGun() {
  prefs().setInt(keys::CurrentGun, GunIndex);
  if (MainMenuManager* menu = menuManager.get()) menu->ShowGameScreens(1);
  menus::buttonClick(world());
}
