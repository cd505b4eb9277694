// Every screen a player can reach, led there through the driver, and its widgets as the window draws them:
// each one on the 1280x720 canvas, no two buttons over each other, no two texts over each other, and every
// bar that fills drawn over a track of its whole length.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "menu_scenario.h"

namespace {

using menu_testing::MenuScenario;

// Path and rectangle are copied out of the object, so a failure message can name the widget
// without going back to the scene.
struct Widget {
  std::string path;
  glm::vec4 rect;  // x, y, width, height on the canvas
};

// The comparisons are strict, so widgets that only share an edge do not overlap: with x 0, width
// 100 beside x 100, the test 100 < 0 + 100 is false.
bool overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

std::string describe(const Widget& w) {
  return fmt::format("{} at ({}, {}) {}x{}", w.path, w.rect.x, w.rect.y, w.rect.z, w.rect.w);
}

// What the window draws under one shown object.
struct Shown {
  // Every drawn rectangle goes into all; buttons and texts hold the subsets that are compared
  // among themselves. One object can be in both.
  std::vector<Widget> all, buttons, texts;
  std::vector<std::string> barsWithoutTrack;

  // Goes depth first and adds to the lists, so it can be called for several roots in turn. A
  // hidden or dying object ends the walk of its whole subtree, while one without a Rect is merely
  // not recorded and its children are still visited.
  void walk(const engine::SceneObject& object) {
    if (!object.activeInHierarchy() || object.isPendingDestroy()) return;
    if (const auto* rect = object.get<engine::ui::Rect>()) {
      const Widget w{object.path(), rect->screenRect()};
      all.push_back(w);
      if (const auto* b = object.get<engine::ui::Button>(); b && b->isActiveAndEnabled())
        buttons.push_back(w);
      // An empty label puts nothing on the screen, so it may share its place with another text.
      if (const auto* l = object.get<engine::ui::Label>(); l && l->isActiveAndEnabled() && !l->text.empty())
        texts.push_back(w);
      // An image counts as a bar only while it is partly filled; at a fill of 1 it is treated as a
      // plain picture and can itself serve as a track.
      if (const auto* image = object.get<engine::ui::Image>(); image && image->fillAmount() < 1.f) {
        if (!hasTrack(object, w.rect)) barsWithoutTrack.push_back(describe(w));
      }
    }
    for (const auto& child : object.children()) walk(*child);
  }

  // A whole image of the bar's rectangle drawn before it under the same parent.
  static bool hasTrack(const engine::SceneObject& bar, const glm::vec4& rect) {
    const engine::SceneObject* parent = bar.parent();
    if (!parent) return false;
    for (const auto& sibling : parent->children()) {
      // Siblings are visited in drawing order, so one that comes after the bar would lie on top of
      // it. Reaching the bar therefore ends the search without a track.
      if (sibling.get() == &bar) return false;
      const auto* image = sibling->get<engine::ui::Image>();
      const auto* r = sibling->get<engine::ui::Rect>();
      // The rectangles must be equal to the last digit, with no rounding allowance: a track even
      // slightly shorter or shifted does not count.
      if (sibling->activeInHierarchy() && image && r && image->fillAmount() == 1.f && r->screenRect() == rect)
        return true;
    }
    return false;
  }
};

// A root object of the running scene or one kept across loads, the copy that lives on.
const engine::SceneObject* findShown(const engine::World& world, std::string_view path) {
  // "Canvas/Header" splits into the root name "Canvas" and the rest "Header". Without a slash,
  // substr takes the whole path and the root itself is the answer.
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto* roots : {&world.roots(), &world.keptRoots()}) {
    for (const auto& root : *roots) {
      if (root->name() != first || root->isPendingDestroy()) continue;
      if (slash == std::string_view::npos) return root.get();
      // A root of the right name that lacks the rest of the path does not end the search, as a
      // later root, or a kept one, may share its name.
      if (const engine::SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

// One row of the table below. A panel that is missing or hidden fails the test, whereas an entry
// of over that is missing or hidden is passed by.
struct Screen {
  const char* name;
  std::vector<std::string> steps;  // driver commands from a fresh profile
  std::string panel;               // the screen, on show
  std::vector<std::string> over;   // what else may be drawn with it, when on show
};

// The hub with the day's reward claimed and its window closed.
const std::vector<std::string> kHub = {
    "set int profileset 1",
    "load MainMenu",
    "step 1",
    "tap DailyRewards/Window/ClaimButton",
    "tap DailyRewards/Window/RewardPanel/OkButton",
    "step 1",
};

// Works on a copy, so kHub stays the same for the other rows that start from it.
std::vector<std::string> fromHub(std::vector<std::string> more) {
  std::vector<std::string> steps = kHub;
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// Drawn over every panel of the menu when on show: a header or window left on over a screen counts.
const std::vector<std::string> kMenuLayers = {"Canvas/Header", "DailyRewards"};

// The mode is stored before the scene loads because the level's controller is chosen by the map
// being played: mode 1 goes with scene 2, and the desert row pairs mode 2 with scene 3.
const std::vector<std::string> kCityLevel = {"set int profileset 1", "set int mode 1", "load 2", "wait 2"};

std::vector<std::string> inLevel(std::vector<std::string> more) {
  std::vector<std::string> steps = kCityLevel;
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// Built at start-up from kHub, kMenuLayers and kCityLevel, which must stay defined above it in
// this file to be filled in time. A window that lies over another screen, such as NotEnoughCash,
// is named by its own path with an empty over list, so that the widgets beneath it are not taken
// for overlaps.
const Screen kScreens[] = {
    {"privacy notice", {"load 0", "step 1"}, "Canvas/PrivacyPanel", {}},
    {"menu loading", {"set int acceptPrivacy 1", "load 1", "step 3"}, "Canvas", {}},
    {"first run's soldier choice", {"load MainMenu", "step 1"}, "Canvas/AvatarPanel", kMenuLayers},
    {"welcome",
     {"load MainMenu", "step 1", "tap Canvas/AvatarPanel/ApplyButton", "step 1"},
     "Canvas/WelcomePanel",
     kMenuLayers},
    {"daily reward window", {"set int profileset 1", "load MainMenu", "step 1"}, "DailyRewards/Window", {}},
    {"daily reward claimed",
     {"set int profileset 1", "load MainMenu", "step 1", "tap DailyRewards/Window/ClaimButton"},
     "DailyRewards/Window/RewardPanel",
     {}},
    {"hub", kHub, "Canvas/MainPanel", kMenuLayers},
    {"map choice", fromHub({"tap Canvas/MainPanel/PlayButton"}), "Canvas/MapPanel", kMenuLayers},
    {"city levels", fromHub({"tap Canvas/MainPanel/PlayButton", "tap Canvas/MapPanel/CityButton"}),
     "Canvas/CityLevelsPanel", kMenuLayers},
    {"desert levels", fromHub({"tap Canvas/MainPanel/PlayButton", "tap Canvas/MapPanel/DesertButton"}),
     "Canvas/DesertLevelsPanel", kMenuLayers},
    {"level loading",
     fromHub({"tap Canvas/MainPanel/PlayButton", "tap Canvas/MapPanel/CityButton",
              "tap Canvas/CityLevelsPanel/Details/FightButton", "step 5"}),
     "Canvas/CityLevelsPanel/Loading",
     {}},
    {"weapons, an owned gun", fromHub({"tap Canvas/MainPanel/WeaponsButton"}), "Canvas/WeaponPanel",
     kMenuLayers},
    {"weapons, a gun to buy",
     fromHub({"tap Canvas/MainPanel/WeaponsButton", "call WeaponSlection ShowGun 5"}), "Canvas/WeaponPanel",
     kMenuLayers},
    {"weapons, not enough coins",
     fromHub({"tap Canvas/MainPanel/WeaponsButton", "call WeaponSlection ShowGun 5",
              "tap Canvas/WeaponPanel/BuyButton"}),
     "Canvas/WeaponPanel/NotEnoughCash",
     {}},
    {"shop, bullets", fromHub({"tap Canvas/MainPanel/ShopButton", "call Shop ShowElement 0"}),
     "Canvas/ShopPanel", kMenuLayers},
    {"shop, rockets", fromHub({"tap Canvas/MainPanel/ShopButton", "call Shop ShowElement 1"}),
     "Canvas/ShopPanel", kMenuLayers},
    {"shop, health packs", fromHub({"tap Canvas/MainPanel/ShopButton", "call Shop ShowElement 2"}),
     "Canvas/ShopPanel", kMenuLayers},
    {"settings", fromHub({"tap Canvas/MainPanel/SettingsButton"}), "Canvas/SettingsPanel", kMenuLayers},
    {"avatar, from the hub", fromHub({"tap Canvas/MainPanel/ProfileCard/EditButton"}), "Canvas/AvatarPanel",
     kMenuLayers},
    {"level", kCityLevel, "Canvas", {}},
    {"level, desert", {"set int profileset 1", "set int mode 2", "load 3", "wait 2"}, "Canvas", {}},
    {"level pause", inLevel({"call GamePlayController PasueGame"}), "Canvas/PausePanel", {}},
    {"level failed", inLevel({"call PlayerCharacter ChangeHealth 0", "wait 3.2"}), "Canvas/FailPanel", {}},
    {"level, a health pack to buy",
     inLevel({"call GamePlayController GetHealth"}),
     "Canvas/HealthPackPanel",
     {}},
    {"level map", inLevel({"call GamePlayController ActivateMap 1"}), "Canvas/MapPanel", {}},
    {"level complete",
     inLevel({"call GamePlayController GameComplete", "wait 6"}),
     "Canvas/CompletePanel",
     {}},
};

class ScreenLayout : public MenuScenario {};

TEST_F(ScreenLayout, EveryScreenFitsTheCanvasWithNothingOverAnother) {
  // In canvas units: a right edge at 1280.4 passes on the 1280 wide canvas, one at 1280.6 does
  // not.
  constexpr float kEdge = 0.5f;  // rounding
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    // Each row begins on an empty profile, so coins, claimed rewards and stored modes from the row
    // before cannot change what it shows.
    start();
    for (const std::string& step : screen.steps) run(step);
    Shown shown;
    const engine::SceneObject* panel = findShown(*world, screen.panel);
    // These two checks leave the test at once, so the rows after a screen that cannot be reached
    // are not looked at. The layout checks further down carry on and report each fault.
    ASSERT_NE(panel, nullptr) << screen.panel;
    ASSERT_TRUE(panel->activeInHierarchy()) << screen.panel << " is not on show";
    shown.walk(*panel);
    // These layers join the panel's lists, so a header button over a panel button is caught. They
    // must lie outside the panel: a widget walked twice would be reported as overlapping itself.
    for (const std::string& path : screen.over) {
      if (const engine::SceneObject* object = findShown(*world, path)) shown.walk(*object);
    }
    for (const Widget& w : shown.all) {
      EXPECT_TRUE(w.rect.x >= -kEdge && w.rect.y >= -kEdge &&
                  w.rect.x + w.rect.z <= engine::ui::Rect::kCanvas.x + kEdge &&
                  w.rect.y + w.rect.w <= engine::ui::Rect::kCanvas.y + kEdge)
          << describe(w) << " reaches past the canvas";
    }
    // Buttons are compared with buttons and texts with texts, never across, because a caption
    // belongs on top of its button.
    for (const auto* list : {&shown.buttons, &shown.texts}) {
      for (size_t i = 0; i < list->size(); ++i) {
        // Starting at i + 1 takes each pair once and keeps a widget from being compared with
        // itself.
        for (size_t j = i + 1; j < list->size(); ++j) {
          EXPECT_FALSE(overlap((*list)[i].rect, (*list)[j].rect))
              << describe((*list)[i]) << " and " << describe((*list)[j]) << " overlap";
        }
      }
    }
    for (const std::string& bar : shown.barsWithoutTrack)
      ADD_FAILURE() << bar << " fills with no track behind it";
  }
}

}  // namespace
