/*
 * Copies the stored profile into the menu's labels and pictures, and turns button presses into
 * panel switches, stored settings and opened pages. Activation registers the component as the
 * world's live menu, chooses between the first run's panel and the hub, and fills the labels; the
 * first frame then sets the volume and may start the music. Every refresh reads the profile
 * afresh, so a screen that changes stored values has to call the matching refresh before the
 * labels follow. Deactivation withdraws the registration.
 */
#include "menus/main_menu_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/pelion_vantor_ads.h"
#include "menus/menu_widgets.h"
#include "menus/sound_manager.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

// The menu showing now, kept by the world so that two worlds never see each other's.
struct LiveMenu {
  engine::Ref<MainMenuManager> menu;
};

// A value for an address's query: letters, digits and -._~ as they are, every other byte %XX, so that an
// id from the data can add nothing to the address but itself.
std::string queryValue(std::string_view value) {
  std::string out;
  for (const char c : value) {
    // isalnum needs a value in the unsigned char range, and a plain char may be negative for bytes
    // above 127. The cast also keeps the escape at two digits: a space becomes %20, and the UTF-8
    // bytes of "é" become %C3%A9.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += fmt::format("%{:02X}", u);
    }
  }
  return out;
}

}  // namespace

MainMenuManager* MainMenuManager::Live(engine::World& world) {
  MainMenuManager* menu = world.sharedRecord<LiveMenu>().menu.get();
  // The record can still name a menu that has been switched off or is waiting to be destroyed;
  // callers get nullptr for both.
  return menu && menu->isActiveAndEnabled() && !menu->object().isPendingDestroy() ? menu : nullptr;
}

bool MainMenuManager::HubShown() const {
  const engine::SceneObject* hub = menuPanel.get();
  // Asks for the state in the hierarchy, so a hub that is switched on beneath a hidden parent
  // counts as not shown.
  return hub && hub->activeInHierarchy();
}

void MainMenuManager::onActivate() {
  world().sharedRecord<LiveMenu>().menu = this;
  profile::Profile profile(prefs(), log());
  // The menu may be the first scene of a run (a test, the driver): the stored quality holds here too.
  menus::applyStoredQuality(world());
  // The three objects below are set in both cases, so activating the menu again after the profile
  // has been stored also takes the avatar panel away.
  const bool firstRun = !profile.flag(keys::ProfileSet);
  menus::show(avatarPanel, firstRun);
  menus::show(menuPanel, !firstRun);
  menus::show(playerModel, !firstRun);
  ShowCash();
  UpdatePlayerData();
}

void MainMenuManager::onDeactivate() {
  LiveMenu& live = world().sharedRecord<LiveMenu>();
  // Another menu may have registered itself before this one deactivates; clearing the record
  // without the comparison would drop that newer entry.
  if (live.menu.get() == this) live.menu.reset();
}

void MainMenuManager::onFirstFrame() {
  const bool soundOn = profile::Profile(prefs(), log()).flag(keys::Sound);
  // The volume is written for both settings, so sound switched off also silences whatever else is
  // playing; the music is requested only when sound is on.
  world().audio().setListenerVolume(soundOn ? 1.f : 0.f);
  if (soundOn) {
    if (SoundManager* sound = menus::sound(world(), "the menu music")) sound->PlayMainMenuSound();
  }
  ShowCash();
}

void MainMenuManager::ShowCash() {
  profile::Profile profile(prefs(), log());
  menus::setText(totalCashtext, std::to_string(profile.get(keys::TotalCoins)));
  menus::setText(totalBulletsText, std::to_string(profile.get(keys::TotalBullets)));
  menus::setText(totalhealthPacktext, std::to_string(profile.get(keys::HealthPack)));
}

void MainMenuManager::UpdatePlayerData() {
  profile::Profile profile(prefs(), log());
  menus::setPicture(playerAvatar, menus::avatarPicture(world(), allAvatar));
  menus::setText(playerName, profile.get(keys::Name));
  menus::setText(playerKills, std::to_string(profile.get(keys::TotalKills)));
  menus::setText(playerDeath, std::to_string(profile.get(keys::TotalDeath)));
  menus::setText(playerHealth, engine::formatFloat(playerFullHealth));
  // The card and the city chapter show the same number: the highest unlocked level, counted from 1.
  const int lastLevel = std::max(levelsPerChapter - 1, 0);
  // The stored level counts from 0. With 10 levels a chapter it is read within 0..9, so a stored 3
  // shows as "4" on the card and "04" on the chapter. The lower bound on lastLevel keeps the range
  // valid when levelsPerChapter is 0.
  const int city = profile.within(keys::LevelNo, 0, lastLevel) + 1;
  const int desert = profile.within(keys::LevelNoD, 0, lastLevel) + 1;
  menus::setText(playerLevel, std::to_string(city));
  menus::setText(chapter1_Levels, fmt::format("{:02}", city));
  menus::setText(chapter2_Levels, fmt::format("{:02}", desert));
}

void MainMenuManager::ShowGameScreens(int index) {
  // Refused before anything is touched: in the loop below an index without a panel would match
  // nothing and hide them all.
  if (index < 0 || index >= static_cast<int>(gameScreens.size())) {
    log().errorf("{}: no panel {} (0..{}); the menu stays as it is", kType, index,
                 static_cast<int>(gameScreens.size()) - 1);
    return;
  }
  for (size_t i = 0; i < gameScreens.size(); ++i) menus::show(gameScreens[i], static_cast<int>(i) == index);
  const engine::SceneObject* shown = gameScreens[static_cast<size_t>(index)].get();
  // The check on shown matters when the chosen entry is an empty reference: without it, null would
  // equal an empty entry in screensWithOwnStocks and hide the header.
  const bool ownStocks = std::any_of(screensWithOwnStocks.begin(), screensWithOwnStocks.end(),
                                     [shown](const auto& screen) { return shown && screen.get() == shown; });
  menus::show(currencyHeader, !ownStocks);
  menus::buttonClick(world());
}

void MainMenuManager::UpdateDailyReward(std::string formattedTs) {
  menus::setText(timeToNextReward, fmt::format("{0} ", formattedTs));
  // The day is read again with each countdown update, so the counter, slider and badge catch up
  // with a grant that has been stored since.
  UpdateRewardDay(profile::Profile(prefs(), log()).get(keys::Day));
}

void MainMenuManager::UpdateRewardDay(int day) {
  menus::setText(DayRewardRecevied, std::to_string(day));
  // Shows the day without raising the slider's change event, which is meant for the player's own
  // moves.
  if (engine::ui::Slider* slider = daySlider.get()) slider->setValueWithoutNotify(static_cast<float>(day));
  // Whether the badge shows depends on the stored Available flag, not on the day passed in.
  if (engine::ui::Label* badge = rewardAvailableText.get())
    badge->object().setActive(profile::Profile(prefs(), log()).flag(keys::Available));
}

void MainMenuManager::Set_Mode(int map) {
  prefs().setInt(keys::Mode, map);
}

void MainMenuManager::ShowAd() {
  if (auto* ads = world().shared<PelionVantorAds>("an interstitial from the menu"))
    ads->CallPelion_Vantor_Interstitial();
}

void MainMenuManager::RateUS() {
  world().app().openUrl("market://details?id=" + world().app().identifier());
  // Records that the button was pressed; nothing here learns whether a rating was given.
  prefs().setInt(keys::Rate, 1);
}

std::string MainMenuManager::storePage(std::string_view path, std::string_view id) const {
  // Only the id is escaped; the path is a literal from the callers and the host is used as
  // configured. An id of "a&b" ends the address in "?id=a%26b", so the ampersand cannot begin a
  // second parameter.
  return fmt::format("https://{}{}?id={}", storeWebHost, path, queryValue(id));
}

void MainMenuManager::MoreGame() {
  world().app().openUrl(storePage("/store/apps/dev", developerId));
}

void MainMenuManager::Marrowgate() {
  world().app().openUrl(storePage("/store/apps/details", otherTitleId));
}

void MainMenuManager::describe(engine::Describe<MainMenuManager>& d) {
  d.op("ShowCash", &MainMenuManager::ShowCash);
  d.op("UpdatePlayerData", &MainMenuManager::UpdatePlayerData);
  d.op("ShowGameScreens", &MainMenuManager::ShowGameScreens);
  d.op("UpdateDailyReward", &MainMenuManager::UpdateDailyReward);
  d.op("UpdateRewardDay", &MainMenuManager::UpdateRewardDay);
  d.op("Set_Mode", &MainMenuManager::Set_Mode);
  d.op("ShowAd", &MainMenuManager::ShowAd);
  d.op("RateUS", &MainMenuManager::RateUS);
  d.op("MoreGame", &MainMenuManager::MoreGame);
  d.op("Marrowgate", &MainMenuManager::Marrowgate);
  d.field("gameScreens", &MainMenuManager::gameScreens);
  d.field("gameScreens_Click", &MainMenuManager::gameScreens_Click);
  d.field("playerModel", &MainMenuManager::playerModel);
  d.field("playerName", &MainMenuManager::playerName);
  d.field("playerKills", &MainMenuManager::playerKills);
  d.field("playerDeath", &MainMenuManager::playerDeath);
  d.field("playerHealth", &MainMenuManager::playerHealth);
  d.field("playerLevel", &MainMenuManager::playerLevel);
  d.field("playerAvatar", &MainMenuManager::playerAvatar);
  d.field("allAvatar", &MainMenuManager::allAvatar);
  d.field("timeToNextReward", &MainMenuManager::timeToNextReward);
  d.field("DayRewardRecevied", &MainMenuManager::DayRewardRecevied);
  d.field("rewardAvailableText", &MainMenuManager::rewardAvailableText);
  d.field("daySlider", &MainMenuManager::daySlider);
  d.field("totalCashtext", &MainMenuManager::totalCashtext);
  d.field("totalBulletsText", &MainMenuManager::totalBulletsText);
  d.field("totalhealthPacktext", &MainMenuManager::totalhealthPacktext);
  d.field("chapter1_Levels", &MainMenuManager::chapter1_Levels);
  d.field("chapter2_Levels", &MainMenuManager::chapter2_Levels);
  d.field("chapter3_Levels", &MainMenuManager::chapter3_Levels);
  d.field("avatarPanel", &MainMenuManager::avatarPanel);
  d.field("menuPanel", &MainMenuManager::menuPanel);
  d.field("currencyHeader", &MainMenuManager::currencyHeader);
  d.field("screensWithOwnStocks", &MainMenuManager::screensWithOwnStocks);
  d.field("levelsPerChapter", &MainMenuManager::levelsPerChapter);
  d.field("playerFullHealth", &MainMenuManager::playerFullHealth);
  d.field("storeWebHost", &MainMenuManager::storeWebHost);
  d.field("developerId", &MainMenuManager::developerId);
  d.field("otherTitleId", &MainMenuManager::otherTitleId);
}
