#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "profile/keys.h"

// What tells the two maps' level selections apart.
struct LevelSelectionMap {
  profile::keys::IntKey unlockedKey;  // the highest unlocked level of the map
  profile::keys::IntKey currentKey;   // the level the map's level scene starts
  int mode;                           // "mode" while this map is played
};

// A map's level-selection screen: the player's name, avatar and stocks, one button per level of which
// the unlocked ones can be pressed, a mark on each level reached, and the details of the selected level
// (three objectives, experience, coins). The screen opens on the highest unlocked level, selected exactly
// as pressing it would select it, so the details shown are always those of the level that fight starts.
// Fight shows the loading panel, which loads the map's level scene; the scene starts the stored level.
class LevelSelectionScreen : public engine::Component {
 public:
  struct MissiOnDetail {
    std::string LevelName;
    std::string Star1, Star2, Star3;  // the objectives
    int Level_Xp = 0;
    int Level_Coins = 0;
  };
  struct MissiOnUI {
    engine::Ref<engine::SceneObject> image1;  // the mark of a level reached
    engine::Ref<engine::SceneObject> image2;
    engine::Ref<engine::SceneObject> footSign;
  };
  static constexpr double kObjectiveBlinkSeconds = 0.2;

  std::vector<MissiOnDetail> missiOnDetail;
  std::vector<MissiOnUI> missiOnUI;
  engine::Ref<engine::ui::Label> Star1, Star2, Star3;
  engine::Ref<engine::ui::Label> XP, Coins;
  std::vector<engine::Ref<engine::SceneObject>> levels;      // button i calls OnLevelClick(i)
  std::vector<engine::Ref<engine::SceneObject>> levelsLock;  // shown on the levels not yet unlocked
  engine::Ref<engine::SceneObject> loading;
  std::vector<std::string> allAvatar;
  engine::Ref<engine::ui::Image> playerAvatar;
  engine::Ref<engine::ui::Label> playerName;
  std::vector<engine::Ref<engine::SceneObject>> levelClickImages;  // highlights, marker as first child
  engine::Ref<engine::ui::Label> totalCashtext, totalBulletsText, totalhealthPacktext;

  void ShowLevels();
  void SetMissionUI();
  void ShowCash();
  void SetPlayerProfile();
  void OnLevelClick(int index);
  void ChangeColor(int id);
  void SHowLevelObjective();
  void LetsFight();

  const LevelSelectionMap& map() const { return map_; }
  int selectedLevel() const { return selected_; }

 protected:
  explicit LevelSelectionScreen(LevelSelectionMap map) : map_(map) {}
  void onActivate() override;

  template <typename T>
  static void describeScreen(engine::Describe<T>& d);

 private:
  int unlocked() const;
  void showLevels(int unlocked);
  void setMissionUI(int unlocked);
  void select(int index);
  void setObjectivesShown(bool shown);

  LevelSelectionMap map_;
  int selected_ = 0;
};

// The city map's level selection.
class LevelSelection : public LevelSelectionScreen {
 public:
  static constexpr std::string_view kType = "LevelSelection";
  LevelSelection();
  static void describe(engine::Describe<LevelSelection>& d);
};

// The desert map's level selection.
class LevelSelectionDesert : public LevelSelectionScreen {
 public:
  static constexpr std::string_view kType = "LevelSelectionDesert";
  LevelSelectionDesert();
  static void describe(engine::Describe<LevelSelectionDesert>& d);
};
