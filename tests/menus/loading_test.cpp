/*
 * Checks two loading screens that prepare a scene in the background and hold it back until a
 * condition is met. The first waits for its bar to fill, the second for a tap, and in both the
 * load must be ready as well, whichever comes first. Scenes are registered as builder functions,
 * and the tests tell a takeover by the name of the current scene.
 */
#include <gtest/gtest.h>

#include "menus/loading.h"

namespace {

// A world whose background loads take half a second to reach 0.9, with a level scene and the menu scene
// to load, and a first scene holding the loading screen under test.
struct LoadingScreens : ::testing::Test {
  engine::World world;
  LoadingScreens() {
    world.scenes().add(5, "Level", [](engine::World& w) { w.createObject("LevelRoot"); });
    world.scenes().add(4, "MainMenu", [](engine::World& w) { w.createObject("MenuRoot"); });
  }
  std::string scene() const { return world.currentScene().name; }
};

// The builder runs again on each load of scene 0 and sets both pointers anew, so they refer to the
// current panel after a reload.
struct LoadingPanel : LoadingScreens {
  Loading* loading = nullptr;
  engine::ui::Image* bar = nullptr;
  LoadingPanel() {
    world.scenes().add(0, "Selection", [this](engine::World& w) {
      engine::SceneObject& panel = w.createObject("Loading");
      bar = &panel.createChild("Bar").add<engine::ui::Image>();
      // An empty bar holds the takeover back until a test fills it.
      bar->setFillAmount(0.f);
      loading = &panel.add<Loading>();
      loading->filler = bar;
      loading->SceneName = "Level";
    });
    world.loadNow(0);
  }
};

TEST_F(LoadingPanel, ABarFilledEarlyLetsTheSceneTakeOverAsSoonAsTheLoadIsReady) {
  bar->setFillAmount(1.f);
  // 0.45 seconds falls short of the half second the load needs, so the full bar alone changes
  // nothing; the next 0.1 completes it.
  world.runFor(0.45);
  EXPECT_EQ(scene(), "Selection");
  world.runFor(0.1);
  EXPECT_EQ(scene(), "Level");
}

TEST_F(LoadingPanel, AReadyLoadWaitsForABarAboveItsLastThousandth) {
  struct Case {
    float fill;
    bool takesOver;
  };
  // 0.999 itself is not enough, the fill has to lie above it.
  const Case cases[] = {{0.5f, false}, {0.999f, false}, {0.9995f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    // Goes back to the first scene, since a case may have ended in the level. Two seconds then
    // make sure that the load is ready and the bar alone decides.
    world.loadNow(0);
    world.runFor(2.0);
    EXPECT_EQ(scene(), "Selection");
    bar->setFillAmount(c.fill);
    world.stepFrames(2);
    EXPECT_EQ(scene(), c.takesOver ? "Level" : "Selection");
  }
}

TEST_F(LoadingPanel, ASceneTheBuildLacksLeavesThePanelAsItIs) {
  // Registers index 0 again with a panel that asks for an unregistered scene. The failed load must
  // leave a log line and the current scene in place.
  world.scenes().add(0, "Selection", [this](engine::World& w) {
    auto& panel = w.createObject("Loading");
    panel.add<Loading>().SceneName = "Nowhere";
  });
  world.loadNow(0);
  world.runFor(2.0);
  EXPECT_EQ(scene(), "Selection");
  EXPECT_TRUE(world.log().memory().contains("no scene Nowhere to load"));
}

TEST(LoadingProgressText, ShowsThePercentageWithoutTrailingZeros) {
  struct Case {
    float progress;
    const char* text;
  };
  const Case cases[] = {{0.f, "Loading progress: 0%"},
                        {0.45f, "Loading progress: 45%"},
                        {0.9f, "Loading progress: 90%"},
                        {0.123f, "Loading progress: 12.3%"},
                        {1.f, "Loading progress: 100%"}};
  // 0.123 keeps its one decimal as 12.3%, while 0.45 becomes 45% with no ".0" after it.
  for (const Case& c : cases) EXPECT_EQ(loadingProgressText(c.progress), c.text) << c.progress;
}

struct MenuLoading : LoadingScreens {
  LoadingMenu* loading = nullptr;
  MenuLoading() {
    world.scenes().add(1, "Way in", [this](engine::World& w) {
      engine::SceneObject& canvas = w.createObject("Canvas");
      loading = &canvas.add<LoadingMenu>();
      loading->m_Text = canvas.createChild("Text").add<engine::ui::Label>();
      auto& bar = canvas.createChild("Bar").add<engine::ui::Image>();
      bar.setFillAmount(0.f);
      loading->loadingImg = bar;
      engine::SceneObject& tap = canvas.createChild("Tap");
      loading->m_Button = tap.add<engine::ui::Button>();
      // Starts hidden; the screen itself has to show it once loading runs.
      tap.setActive(false);
    });
    world.loadNow(1);
  }
  std::string text() const { return loading->m_Text->text; }
  float fill() const { return loading->loadingImg->fillAmount(); }
};

TEST_F(MenuLoading, ShowsTheProgressThenTapToContinueAndWaitsForTheTap) {
  loading->LoadMainMenu();  // a tap before the load has begun does nothing
  // Ten frames are a sixth of a second, well inside the half second load, so the progress must lie
  // strictly between 0 and 0.9.
  world.stepFrames(10);
  EXPECT_TRUE(loading->m_Button->object().activeInHierarchy());
  EXPECT_TRUE(text().starts_with("Loading progress: ")) << text();
  EXPECT_GT(fill(), 0.f);
  EXPECT_LT(fill(), 0.9f);
  EXPECT_EQ(text(), loadingProgressText(fill()));
  world.runFor(1.0);
  EXPECT_EQ(text(), "Tap to continue");
  // The load stops at 0.9 until the scene is allowed to take over. The five idle seconds that
  // follow show that no timeout does it in place of the tap.
  EXPECT_FLOAT_EQ(fill(), 0.9f);
  world.runFor(5.0);
  EXPECT_EQ(scene(), "Way in");
  EXPECT_TRUE(loading->m_Button->click());
  world.step();
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(MenuLoading, LoadButtonBeginsTheLoadAgainFromItsStart) {
  world.runFor(1.0);
  ASSERT_EQ(text(), "Tap to continue");
  loading->LoadButton();
  world.stepFrames(3);
  // The fill had reached 0.9, so a lower value after three frames proves a new load and not the
  // old one continued.
  EXPECT_LT(fill(), 0.9f);
  EXPECT_EQ(text(), loadingProgressText(fill()));
  world.runFor(1.0);
  EXPECT_EQ(text(), "Tap to continue");
  loading->m_Button->click();
  world.step();
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(MenuLoading, ATapBeforeTheLoadIsReadyLetsTheMenuTakeOverOnceItIs) {
  // Three frames and 0.4 seconds make 0.45, still too early for the remembered tap to act; 0.2
  // more passes the half second.
  world.stepFrames(3);
  loading->m_Button->click();
  world.runFor(0.4);
  EXPECT_EQ(scene(), "Way in");
  world.runFor(0.2);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
