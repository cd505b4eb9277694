#include "level/level_scenario.h"

namespace {

using level_testing::LevelScenario;

// Each of the level's offers asks for one video per press: its video button is held back for a moment
// after a press, on both maps.
class VideoButtonGuard : public LevelScenario {};

TEST_F(VideoButtonGuard, AVideoButtonPressedTwiceWithinItsDelayAsksForOneVideo) {
  for (const bool city : {true, false}) {
    for (const char* panel : {"HealthPackPanel", "BulletPackPanel", "RocketPackPanel"}) {
      SCOPED_TRACE(std::string(city ? "city " : "desert ") + panel);
      restart();
      city ? loadCity() : loadDesert();
      run("wait 1.1");
      const std::string button = std::string("Canvas/") + panel + "/WatchButton";
      run(std::string("activate Canvas/") + panel + " 1");
      run("step 1");
      run("tap " + button);
      EXPECT_EQ(run("interactable " + button), "0");
      EXPECT_FALSE(driver->execute("tap " + button).ok);
      run("wait 1.9");
      EXPECT_EQ(run("interactable " + button), "0");
      run("wait 0.2");
      EXPECT_EQ(run("interactable " + button), "1");
    }
  }
}

}  // namespace
