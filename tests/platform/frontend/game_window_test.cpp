#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "app/driver.h"
#include "app/driver_window.h"
#include "app/run_options.h"
#include "app/window_run.h"
#include "frontend_fixture.h"
#include "platform/frontend/overlays.h"

namespace {

using frontend_test::FrontendTest;
using frontend_test::near;

// The game's own scenes in a window, led by the driver's window commands.
class GameWindowTest : public FrontendTest {
 protected:
  void SetUp() override {
    world_ = app::makeWorld(app::inMemoryRun());
    driver_ = std::make_unique<app::Driver>(*world_);
    std::string why;
    window_ = app::openGameWindow(*world_, why, false);
    ASSERT_TRUE(window_) << why;
    app::addWindowCommands(*driver_, *window_);
  }

  std::string run(const std::string& line) {
    window_->beforeFrame();
    return driver_->execute(line).line();
  }

  void startLevel() {
    ASSERT_EQ(run("set int mode 1"), "ok");
    ASSERT_EQ(run("set int CurrentLevel 0"), "ok");
    ASSERT_EQ(run("load 2"), "ok");
    ASSERT_EQ(run("wait 1.5"), "ok");
  }

  std::unique_ptr<engine::World> world_;
  std::unique_ptr<app::Driver> driver_;
};

bool brick(glm::vec4 c) {
  return c.r > c.g + 0.05f && c.r > c.b + 0.05f;
}

TEST_F(GameWindowTest, TheFirstSceneIsDrawnFromItsWidgetsAndATapOnItsButtonGoesOn) {
  ASSERT_EQ(run("load 0"), "ok");
  const frontend_test::Pixels p = frame();
  EXPECT_GT(p.colours(), 50u);
  // The notice's Accept button's picture at its rect, the backdrop beside the notice.
  const glm::vec4 button = p.at(800, 500);
  EXPECT_GT(button.r, 0.8f);
  EXPECT_GT(button.r, button.b + 0.4f);
  EXPECT_TRUE(near(p.at(100, 100), {0.08f, 0.09f, 0.12f, 1.f}));

  EXPECT_EQ(run("click 100 100"), "ok");
  EXPECT_EQ(run("wait 1"), "ok");
  EXPECT_EQ(run("scene"), "ok Privacy 0");
  EXPECT_EQ(run("click 800 500"), "ok");
  EXPECT_EQ(run("wait 1"), "ok");
  EXPECT_EQ(run("scene"), "ok MenuLoading 1");
}

TEST_F(GameWindowTest, ALevelFrameShowsItsWallsFloorAndSkyAndTheCrosshairAtTheCentre) {
  startLevel();
  const frontend_test::Pixels p = frame();
  EXPECT_GT(p.colours(), 1000u);
  EXPECT_TRUE(near(p.at(640, 360), glm::vec4(1.f), 0.1f));
  int bricks = 0;
  for (int x = 0; x < 1280; x += 8) bricks += brick(p.at(x, 340)) ? 1 : 0;
  EXPECT_GT(bricks, 10);
  const glm::vec4 sky = p.at(640, 150);
  EXPECT_GT(sky.b, sky.r);
}

TEST_F(GameWindowTest, KeysAndLookReachTheLevelThroughTheWindow) {
  // No adverts at the pause, so that nothing covers the level.
  ASSERT_EQ(run("ad pelion fill 0"), "ok");
  ASSERT_EQ(run("ad vantor fill 0"), "ok");
  startLevel();
  // Esc pauses (the pause panel comes up over the centre: the mouse points again), Esc resumes.
  EXPECT_EQ(run("key Escape"), "ok");
  EXPECT_EQ(run("active Canvas/PausePanel"), "ok 1");
  EXPECT_FALSE(window_->input().lookMode());
  EXPECT_EQ(run("key Escape"), "ok");
  EXPECT_EQ(run("active Canvas/PausePanel"), "ok 0");

  // Mouse motion turns the view in first person.
  const std::string yaw = run("field CameraLook.yaw");
  EXPECT_EQ(run("look 200 0"), "ok");
  EXPECT_EQ(run("step 2"), "ok");
  EXPECT_TRUE(window_->input().lookMode());
  EXPECT_NE(run("field CameraLook.yaw"), yaw);

  // W held walks the player forward through the frames the driver runs.
  engine::SceneObject* player = world_->findWithTag("Player");
  ASSERT_NE(player, nullptr);
  const glm::vec3 before = player->transform().position();
  EXPECT_EQ(run("key W down"), "ok");
  EXPECT_EQ(run("wait 0.5"), "ok");
  EXPECT_EQ(run("key W up"), "ok");
  const glm::vec3 after = player->transform().position();
  EXPECT_GT(glm::length(after - before), 1.f);
  EXPECT_EQ(run("wait 0.5"), "ok");
  EXPECT_EQ(player->transform().position(), after);

  // A tap reaches the level's on-screen buttons in first person too: the pause button.
  EXPECT_EQ(run("click 960 60"), "ok");
  EXPECT_EQ(run("active Canvas/PausePanel"), "ok 1");
}

TEST_F(GameWindowTest, AnAdvertCoversTheScreenAndTakesThePointerUntilItEnds) {
  ASSERT_EQ(run("ad pelion length 3"), "ok");
  startLevel();
  ASSERT_EQ(run("key Escape"), "ok");  // the pause asks for an interstitial
  ASSERT_EQ(run("wait 0.2"), "ok");
  ASSERT_TRUE(frontend::advertShown(*world_));
  const frontend_test::Pixels p = frame();
  // Dark over the whole screen, the level's buttons hidden under it.
  EXPECT_LT(p.at(960, 60).r, 0.1f);
  EXPECT_LT(p.at(100, 600).r, 0.1f);
  // Its control at the top right, bright over the dark.
  const glm::vec4 control =
      p.at(static_cast<int>(frontend::kAdvertControl.x + 12.f),
           static_cast<int>(frontend::kAdvertControl.y + frontend::kAdvertControl.w / 2));
  EXPECT_GT(control.r, 0.6f);
  EXPECT_EQ(run("click 640 380"), "ok");  // where the pause panel's resume button is
  EXPECT_EQ(run("active Canvas/PausePanel"), "ok 1");
  EXPECT_EQ(run("wait 3"), "ok");
  EXPECT_FALSE(frontend::advertShown(*world_));
  EXPECT_EQ(run("click 640 380"), "ok");
  EXPECT_EQ(run("active Canvas/PausePanel"), "ok 0");
}

// The viewer ends an advert early with its control or with Esc; the keys under it reach nothing meanwhile,
// and the Esc that closes the advert does not also resume the game.
TEST_F(GameWindowTest, AnAdvertEndsEarlyByItsControlOrEscAndKeepsTheKeysFromTheGame) {
  ASSERT_EQ(run("ad pelion length 30"), "ok");
  ASSERT_EQ(run("ad vantor length 30"), "ok");
  startLevel();
  const auto control = fmt::format("click {} {}", frontend::kAdvertControl.x + frontend::kAdvertControl.z / 2,
                                   frontend::kAdvertControl.y + frontend::kAdvertControl.w / 2);
  for (const std::string& end : {control, std::string("key Escape")}) {
    SCOPED_TRACE(end);
    ASSERT_EQ(run("key Escape"), "ok");  // pause: an interstitial, Pelion's first, then Vantor's
    ASSERT_EQ(run("wait 0.2"), "ok");
    ASSERT_TRUE(frontend::advertShown(*world_));
    EXPECT_FALSE(window_->input().lookMode());
    EXPECT_EQ(run("key M"), "ok");  // the map: not under an advert
    EXPECT_EQ(run("active Canvas/MapPanel"), "ok 0");
    EXPECT_EQ(run(end), "ok");
    EXPECT_EQ(run("step 2"), "ok");
    EXPECT_FALSE(frontend::advertShown(*world_));
    EXPECT_EQ(run("active Canvas/PausePanel"), "ok 1");
    EXPECT_EQ(run("key Escape"), "ok");
    EXPECT_EQ(run("active Canvas/PausePanel"), "ok 0");
  }
}

// A shot of the held gun is heard: the window calls for its sound once a shot.
TEST_F(GameWindowTest, EachShotOfTheHeldGunCallsForItsSound) {
  startLevel();
  int shots = 0;
  window_->onShot = [&shots](bool rocket) {
    EXPECT_FALSE(rocket);
    ++shots;
  };
  frame();
  EXPECT_EQ(shots, 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(run("fire"), "ok");
    ASSERT_EQ(run("step 3"), "ok");
    frame();
    ASSERT_EQ(run("wait 1"), "ok");
    frame();
  }
  EXPECT_EQ(shots, 2);
}

TEST_F(GameWindowTest, AScreenshotIsTheFrameAt1280x720) {
  ASSERT_EQ(run("load 0"), "ok");
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "gravefire_window_test.png";
  ASSERT_EQ(run("screenshot " + file.string()), "ok");
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_TRUE(in);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
  auto be32 = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  EXPECT_EQ(be32(16), 1280);
  EXPECT_EQ(be32(20), 720);
  in.close();
  std::filesystem::remove(file);
}

TEST_F(GameWindowTest, WindowCommandsAnswerErrorsForWhatTheyCannotDo) {
  ASSERT_EQ(run("load 0"), "ok");
  struct Case {
    std::string line;
    std::string answer;
  };
  const Case cases[] = {
      {"screenshot", "error: usage: screenshot <file.png>"},
      {"screenshot /no/such/folder/x.png",
       "error: cannot write /no/such/folder/x.png: No such file or directory"},
      {"click 10", "error: usage: click <x> <y>"},
      {"click 1280 10", "error: the point is off the 1280x720 canvas"},
      {"click x y", "error: usage: click <x> <y>"},
      {"drag 0 0 2000 0", "error: the points must be on the 1280x720 canvas"},
      {"key NoSuchKey", "error: no key named 'NoSuchKey'"},
      {"key W sideways", "error: usage: key <name> [down|up]"},
      {"look 1", "error: usage: look <dx> <dy>"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.answer) << c.line;
}

}  // namespace
