/*
 * Runs the level choice for two maps, which differ only in the profile keys and mode number given
 * to the base constructor. Activation reads the highest unlocked level once, opens the buttons up
 * to it, selects it and fills in the player's figures. A click goes through the same selection
 * step, which stores the level and mode, shows the level's details and brings the objectives back
 * after a delay. Starting the fight stores level and mode once more before the loading object
 * shows.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "menus/menu_widgets.h"
#include "menus/sound_manager.h"
#include "profile/profile.h"

namespace keys = profile::keys;

namespace {

constexpr glm::vec4 kSelected{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 kUnselected{1.f, 1.f, 1.f, 1.f};

}  // namespace

// Selecting `n` makes the furthest open level the choice on each opening, replacing the one stored
// before.
void LevelSelectionScreen::onActivate() {
  // Read once, so that a damaged value is reported once.
  const int n = unlocked();
  showLevels(n);
  select(n);
  setMissionUI(n);
  ShowCash();
  SetPlayerProfile();
}

int LevelSelectionScreen::unlocked() const {
  // A stored value beyond the levels (a damaged profile) is kept within them, with an error line.
  const int last = std::max(static_cast<int>(missiOnDetail.size()) - 1, 0);
  // The range is of indices, not a count: ten levels give 0 to 9, and an empty list gives 0 to 0
  // instead of an upper bound of -1.
  return profile::Profile(prefs(), log()).within(map_.unlockedKey, 0, last);
}

void LevelSelectionScreen::ShowLevels() {
  showLevels(unlocked());
}

void LevelSelectionScreen::showLevels(int n) {
  for (size_t i = 0; i < levels.size(); ++i) {
    // `n` is the index of the last open level, so 3 opens levels 0 to 3, four in all.
    const bool open = static_cast<int>(i) <= n;
    if (engine::SceneObject* level = levels[i].get()) {
      if (auto* button = level->get<engine::ui::Button>()) button->interactable = open;
    }
    // A lock shows on the levels still to win, never on one that can be played.
    if (i < levelsLock.size()) menus::show(levelsLock[i], !open);
  }
}

void LevelSelectionScreen::SetMissionUI() {
  setMissionUI(unlocked());
}

void LevelSelectionScreen::setMissionUI(int n) {
  // Pictures are only switched on here; those past `n` keep whatever state they had.
  for (int i = 0; i <= n && i < static_cast<int>(missiOnUI.size()); ++i)
    menus::show(missiOnUI[i].image1, true);
}

void LevelSelectionScreen::ShowCash() {
  profile::Profile profile(prefs(), log());
  menus::setText(totalCashtext, std::to_string(profile.get(keys::TotalCoins)));
  menus::setText(totalBulletsText, std::to_string(profile.get(keys::TotalBullets)));
  menus::setText(totalhealthPacktext, std::to_string(profile.get(keys::HealthPack)));
}

void LevelSelectionScreen::SetPlayerProfile() {
  menus::setText(playerName, profile::Profile(prefs(), log()).get(keys::Name));
  menus::setPicture(playerAvatar, menus::avatarPicture(world(), allAvatar));
}

void LevelSelectionScreen::OnLevelClick(int index) {
  // Only the range is checked here. A locked level is held back by its button, which showLevels
  // makes non-interactable.
  if (index < 0 || index >= static_cast<int>(missiOnDetail.size())) {
    log().errorf("{}: no level {} (0..{}); the selection stays on level {}", typeName(), index,
                 static_cast<int>(missiOnDetail.size()) - 1, selected_);
    return;
  }
  select(index);
  menus::buttonClick(world());
}

void LevelSelectionScreen::select(int index) {
  selected_ = index;
  prefs().setInt(map_.currentKey, index);
  setObjectivesShown(false);
  // With an empty list, activation still gets here with index 0, so the bounds are checked again.
  if (index >= 0 && index < static_cast<int>(missiOnDetail.size())) {
    const MissiOnDetail& detail = missiOnDetail[index];
    menus::setText(Star1, detail.Star1);
    menus::setText(Star2, detail.Star2);
    menus::setText(Star3, detail.Star3);
    menus::setText(XP, std::to_string(detail.Level_Xp));
    menus::setText(Coins, std::to_string(detail.Level_Coins));
  }
  ChangeColor(index);
  // Drops a reveal still waiting from an earlier selection; otherwise, on quick clicks, it would
  // show the new objectives too soon and cut the blink short.
  cancelCalls("SHowLevelObjective");
  callLater("SHowLevelObjective", kObjectiveBlinkSeconds);
  prefs().setInt(keys::Mode, map_.mode);
}

void LevelSelectionScreen::setObjectivesShown(bool shown) {
  for (const auto* label : {&Star1, &Star2, &Star3}) {
    if (engine::ui::Label* l = label->get()) l->object().setActive(shown);
  }
}

void LevelSelectionScreen::ChangeColor(int id) {
  for (size_t i = 0; i < levelClickImages.size(); ++i) {
    engine::SceneObject* highlight = levelClickImages[i].get();
    if (!highlight) continue;
    const bool chosen = static_cast<int>(i) == id;
    if (auto* image = highlight->get<engine::ui::Image>()) image->color = chosen ? kSelected : kUnselected;
    if (!highlight->children().empty()) highlight->children().front()->setActive(chosen);
  }
}

void LevelSelectionScreen::SHowLevelObjective() {
  setObjectivesShown(true);
}

void LevelSelectionScreen::LetsFight() {
  // The level shown is the level played, whatever another screen stored since.
  prefs().setInt(map_.currentKey, selected_);
  prefs().setInt(keys::Mode, map_.mode);
  menus::show(loading, true);
  if (SoundManager* sound = menus::sound(world(), "the fight sound")) sound->GamePlayStart();
}

// Registers the shared members in one place for both maps. `T` is the concrete screen, as each has
// its own description object.
template <typename T>
void LevelSelectionScreen::describeScreen(engine::Describe<T>& d) {
  d.op("ShowLevels", &LevelSelectionScreen::ShowLevels);
  d.op("SetMissionUI", &LevelSelectionScreen::SetMissionUI);
  d.op("ShowCash", &LevelSelectionScreen::ShowCash);
  d.op("SetPlayerProfile", &LevelSelectionScreen::SetPlayerProfile);
  d.op("OnLevelClick", &LevelSelectionScreen::OnLevelClick);
  d.op("ChangeColor", &LevelSelectionScreen::ChangeColor);
  // select passes this same string to cancelCalls and callLater, so the name has to stay alike in
  // all these places.
  d.op("SHowLevelObjective", &LevelSelectionScreen::SHowLevelObjective);
  d.op("LetsFight", &LevelSelectionScreen::LetsFight);
  d.field("Star1", &LevelSelectionScreen::Star1);
  d.field("Star2", &LevelSelectionScreen::Star2);
  d.field("Star3", &LevelSelectionScreen::Star3);
  d.field("XP", &LevelSelectionScreen::XP);
  d.field("Coins", &LevelSelectionScreen::Coins);
  d.field("levels", &LevelSelectionScreen::levels);
  d.field("levelsLock", &LevelSelectionScreen::levelsLock);
  d.field("loading", &LevelSelectionScreen::loading);
  d.field("allAvatar", &LevelSelectionScreen::allAvatar);
  d.field("playerAvatar", &LevelSelectionScreen::playerAvatar);
  d.field("playerName", &LevelSelectionScreen::playerName);
  d.field("levelClickImages", &LevelSelectionScreen::levelClickImages);
  d.field("totalCashtext", &LevelSelectionScreen::totalCashtext);
  d.field("totalBulletsText", &LevelSelectionScreen::totalBulletsText);
  d.field("totalhealthPacktext", &LevelSelectionScreen::totalhealthPacktext);
  d.field("selectedLevel", &LevelSelectionScreen::selected_);
}

// The two keys hold this map's last unlocked level and its current choice; the number is what a
// selection stores as the mode.
LevelSelection::LevelSelection() : LevelSelectionScreen({keys::LevelNo, keys::CurrentLevel, 1}) {}

void LevelSelection::describe(engine::Describe<LevelSelection>& d) {
  describeScreen(d);
}

// Separate keys keep progress and choice on this map apart from the other one's, while both maps
// write the same mode entry, here with 2.
LevelSelectionDesert::LevelSelectionDesert()
    : LevelSelectionScreen({keys::LevelNoD, keys::CurrentLevelD, 2}) {}

void LevelSelectionDesert::describe(engine::Describe<LevelSelectionDesert>& d) {
  describeScreen(d);
}
