#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "app/run_options.h"
#include "menus/privacy_policy.h"

namespace {

struct DriverTest : ::testing::Test {
  std::unique_ptr<engine::World> world = app::makeWorld(app::inMemoryRun());
  app::Driver driver{*world};
  std::string run(const std::string& line) { return driver.execute(line).line(); }
};

TEST_F(DriverTest, TheReadmeScriptGivesTheAnswersItShows) {
  std::istringstream in(
      "set text Name Ash\nset int LevelNo 3\nload MainMenu\ntext MainMenuManager.playerName\n"
      "text MainMenuManager.chapter1_Levels\nscene\nquit\nscene\n");
  std::ostringstream out;
  driver.serve(in, out);
  EXPECT_EQ(out.str(), "ok\nok\nok\nok Ash\nok 04\nok MainMenu 4\nok\n");
  EXPECT_TRUE(driver.quitRequested());
}

TEST_F(DriverTest, CommandsAnswerOkWithTheirValues) {
  struct Case {
    std::string command, answer;
  };
  const std::vector<Case> cases = {
      {"load 0", "ok"},
      {"scene", "ok Privacy 0"},
      {"step 2", "ok"},
      {"text Canvas/PrivacyPanel/Title", "ok Your privacy"},
      {"active Canvas/PrivacyPanel/AcceptButton", "ok 1"},
      {"interactable Canvas/PrivacyPanel/AcceptButton", "ok 1"},
      {"field SoundManager.audioSourceMusic", "ok SoundManager/Music"},
      {"field SoundManager#0.gameFail", "ok game_fail"},
      {"field SoundManager#0.audioSourceBtnClicks", "ok SoundManager/Effects"},
      {"field SoundManager.gamePlay", "ok music_gameplay"},
      {"count SoundManager", "ok 1"},
      {"count NoSuchType", "ok 0"},
      {"get int TotalCoins 500", "ok 500"},
      {"set int TotalCoins 750", "ok"},
      {"get int TotalCoins 500", "ok 750"},
      {"get text TotalCoins fallback", "ok fallback"},
      {"set float sentivitySliderValue 0.5", "ok"},
      {"get float sentivitySliderValue", "ok 0.5"},
      {"delete TotalCoins", "ok"},
      {"get int TotalCoins 500", "ok 500"},
      {"activate Canvas/PrivacyPanel/AcceptButton 0", "ok"},
      {"active Canvas/PrivacyPanel/AcceptButton", "ok 0"},
      {"activate Canvas/PrivacyPanel/AcceptButton 1", "ok"},
      {"call SoundManager ButtonClick", "ok"},
      {"call SoundManager#0 PlayGamePlaySound", "ok"},
      {"field AudioSource#0.clip", "ok music_gameplay"},
      {"wait 0.5", "ok"},
      {"tap Canvas/PrivacyPanel/AcceptButton", "ok"},
      {"scene", "ok Privacy 0"},  // the load happens at the end of the next frame
      {"step 1", "ok"},
      {"scene", "ok MenuLoading 1"},
      {"count SoundManager", "ok 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.command), c.answer) << c.command;
}

TEST_F(DriverTest, BadInputAnswersErrorsAndNeverCrashes) {
  run("load 0");
  const std::vector<std::string> bad = {
      "",
      "fly away",
      "load",
      "load 99",
      "load Nowhere",
      "step",
      "step -1",
      "step many",
      "wait -2",
      "wait nan",
      "wait 1e300",
      "tap",
      "tap Canvas/Nothing",
      "tap Canvas/PrivacyPanel/Title",
      "text Canvas/PrivacyPanel/AcceptButton",
      "call Canvas/PrivacyPanel/Title Fly",
      "call SoundManager Fly",
      "call SoundManager ButtonClick 3",
      "call PrivacyPolicy#7 Accept",
      "call PrivacyPolicy#x Accept",
      "field PrivacyPolicy",
      "field PrivacyPolicy.nothing",
      "field SoundManager.audioSourceMusic[3]",
      "text SoundManager.btnClick",
      "text SoundManager.audioSourceMusic[",
      "get",
      "get int",
      "get blob Key",
      "get int Key notanumber",
      "set int Key 1.5",
      "set float Key abc",
      "set int Key 99999999999",
      "delete",
      "activate Canvas/PrivacyPanel/Title 2",
      "interactable Canvas/PrivacyPanel/Title",
  };
  for (const std::string& line : bad) {
    const std::string answer = run(line);
    EXPECT_TRUE(answer.starts_with("error: ")) << line << " -> " << answer;
    EXPECT_GT(answer.size(), 8u) << line << ": an error says why";
  }
  EXPECT_EQ(run("scene"), "ok Privacy 0");
}

TEST_F(DriverTest, ButtonsThatCannotBePressedSaySo) {
  run("load 0");
  world->find("Canvas/PrivacyPanel/AcceptButton")->get<engine::ui::Button>()->interactable = false;
  EXPECT_EQ(run("tap Canvas/PrivacyPanel/AcceptButton"),
            "error: Canvas/PrivacyPanel/AcceptButton is not interactable");
  run("activate Canvas/PrivacyPanel/AcceptButton 0");
  EXPECT_EQ(run("tap Canvas/PrivacyPanel/AcceptButton"),
            "error: Canvas/PrivacyPanel/AcceptButton is not active");
}

TEST_F(DriverTest, LogLinesOfACommandComeBeforeItsAnswer) {
  run("load 0");
  EXPECT_EQ(driver.run("call SoundManager#0 Fly"), "error: SoundManager has no operation Fly");
  world->log().info("zombies 3");
  EXPECT_EQ(driver.run("scene"), "ok Privacy 0");
  auto* screen = world->findObjectOfType<PrivacyPolicy>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(driver.run("load 5"), "log: error: no scene 5 to load\nerror: no scene 5");
}

}  // namespace
