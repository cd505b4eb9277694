/*
 * Fills a given panel with the screen shown at the end of a level. It adds a GameComplete
 * component, copies the objectives and rewards of the levels into it, then creates the rows,
 * counters and buttons and stores references to them in the component. Button clicks are bound by
 * operation name, either to that component or to the level controller.
 */
#include "content/level_complete_panel.h"

#include "content/scenes.h"
#include "level/level_controller.h"
#include "menus/game_complete.h"
#include "platform/packages.h"
#include "platform/shooter.h"

namespace content {

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};

// One objective row: its text and the star shown when it is met.
void addObjective(engine::SceneObject& panel, int n, engine::Ref<engine::ui::Label>& text,
                  engine::Ref<engine::SceneObject>& star) {
  // `n` counts from 1, so the rows lie at -160, -115 and -70, leaving 5 between rows 40 high.
  const float y = -205.f + 45.f * static_cast<float>(n);
  engine::SceneObject& picture = addUi(panel, "Star" + std::to_string(n), kCentre, {-300.f, y}, {40.f, 40.f});
  picture.add<engine::ui::Image>().picture = "star";
  // The star is kept as an object and the text as a label, so the picture can be switched on and
  // off as a whole.
  star = picture;
  text = addLabel(panel, "Objective" + std::to_string(n), "", kCentre, {0.f, y}, {520.f, 40.f});
}

// A counted reward: its caption and the label that counts.
engine::ui::Label& addReward(engine::SceneObject& panel, const std::string& name, std::string caption,
                             float y) {
  // Only the counter carries the plain name; its caption gets the suffix, which keeps the two
  // names apart.
  addLabel(panel, name + "Caption", std::move(caption), kCentre, {-120.f, y}, {240.f, 40.f});
  return addLabel(panel, name, "0", kCentre, {140.f, y}, {200.f, 40.f});
}

}  // namespace

void addLevelCompleteScreen(engine::SceneObject& panel, LevelController& level,
                            const std::vector<LevelInfo>& levels) {
  auto& screen = panel.add<GameComplete>();
  // There are two cases only: a level of any type other than GamePlayController gets the desert
  // key.
  const bool city = level.typeName() == GamePlayController::kType;
  screen.currentLevelKey = std::string(city ? GamePlayController::kTraits.currentLevelKey
                                            : GamePlay_Desert::kTraits.currentLevelKey);
  // The four lists run in parallel: index i in each belongs to levels[i]. A level must add one
  // entry to each of them, or the later levels would be paired with the wrong figures.
  for (const LevelInfo& info : levels) {
    screen.missionObjectives.push_back(
        {info.name, info.objectives[0], info.objectives[1], info.objectives[2]});
    screen.missionRewards.push_back(info.missionReward);
    screen.missionHealth.push_back(info.missionHealth);
    screen.missionHeadShots.push_back(info.missionHeadShots);
  }
  // Without a player, thirdPersonController keeps its default.
  if (engine::SceneObject* player = level.Player.get())
    screen.thirdPersonController = player->get<shooter::PlayerCharacter>();

  addObjective(panel, 1, screen.star1Text, screen.star1);
  addObjective(panel, 2, screen.star2Text, screen.star2);
  addObjective(panel, 3, screen.star3Text, screen.star3);
  screen.missionReward = addReward(panel, "MissionReward", "Mission", 20.f);
  screen.killReward = addReward(panel, "KillReward", "Kills", 70.f);
  screen.totalReward = addReward(panel, "TotalReward", "Total", 120.f);

  engine::ui::Button& twice = addButton(panel, "DoubleRewardButton", "Double it: watch a video", kCentre,
                                        {0.f, 180.f}, {360.f, 56.f});
  // This click goes to the screen itself, unlike those of the three buttons below, which go to the
  // level.
  twice.onClick.add(screen, "CallForDoubleReward");
  screen.doubleRewardBtn = twice.object();
  twice.object().add<packages::AttentionTween>();

  auto wayOut = [&](const char* name, const char* caption, float x, const char* op) {
    engine::ui::Button& button = addButton(panel, name, caption, kCentre, {x, 240.f});
    button.onClick.add(level, op);
    // The buttons start hidden and the screen gets references to their objects, through which they
    // can be activated later.
    button.object().setActive(false);
    return engine::Ref<engine::SceneObject>(button.object());
  };
  // The last argument must match the name of an operation of the level controller.
  screen.menu = wayOut("MenuButton", "Menu", -260.f, "GoToMenu");
  screen.replay = wayOut("ReplayButton", "Replay", 0.f, "ReplayGame");
  screen.next = wayOut("NextButton", "Next", 260.f, "NextLevel");
}

}  // namespace content
