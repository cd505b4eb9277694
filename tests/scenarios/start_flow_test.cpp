#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "menu_scenario.h"
#include "menus/sound_manager.h"
#include "platform/ads/ad_networks.h"

namespace {

using menu_testing::MenuScenario;

class StartFlow : public MenuScenario {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gravefire-start-flow-" + std::to_string(::getpid()));
  std::filesystem::path profile = dir / "profile.db";

  StartFlow() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    start(profile);
  }
  ~StartFlow() override {
    driver.reset();
    world.reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(StartFlow, AFreshProfileAcceptsTheNoticeTapsIntoTheMenuNamesItselfAndIsGreeted) {
  run("load 0");
  EXPECT_EQ(scene(), "Privacy 0");
  EXPECT_TRUE(active("Canvas/PrivacyPanel"));
  SoundManager* first = world->findShared<SoundManager>();
  ASSERT_NE(first, nullptr);
  run("step 5");
  EXPECT_EQ(scene(), "Privacy 0");  // the notice waits for the player

  run("tap Canvas/PrivacyPanel/AcceptButton");
  run("step 1");
  EXPECT_EQ(scene(), "MenuLoading 1");
  EXPECT_EQ(number("get int acceptPrivacy"), 1);
  EXPECT_EQ(number("get int AdsAccept"), 0);  // the ad component records its own consent
  const auto& records = world->service<ads::AdNetworks>().simulatedVantor().metaData();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].category(), "privacy");
  EXPECT_EQ(records[0].entries(), (std::vector<std::pair<std::string, std::string>>{{"consent", "true"}}));
  EXPECT_EQ(world->findShared<SoundManager>(), first);
  EXPECT_EQ(number("count SoundManager"), 1);

  run("wait 1");
  EXPECT_EQ(run("text Canvas/ProgressText"), "Tap to continue");
  EXPECT_EQ(scene(), "MenuLoading 1");  // held until the tap
  run("tap Canvas/TapButton");
  run("step 1");
  EXPECT_EQ(scene(), "MainMenu 4");

  // The first run opens on the avatar panel, its field holding the name a fresh profile shows.
  run("step 1");
  EXPECT_TRUE(active("Canvas/AvatarPanel"));
  EXPECT_FALSE(active("Canvas/MainPanel"));
  EXPECT_EQ(run("text Canvas/AvatarPanel/NameField"), "Player");
  run("type Canvas/AvatarPanel/NameField");
  EXPECT_EQ(run("get text Name none"), "none");  // clearing the field stores nothing
  const size_t mark = logMark();
  run("tap Canvas/AvatarPanel/ApplyButton");
  EXPECT_EQ(run("get text Name"), "Player1");
  EXPECT_TRUE(logged("noSS", mark));
  EXPECT_EQ(number("get int profileset"), 1);
  EXPECT_EQ(number("get int Avatar"), 0);
  EXPECT_FALSE(active("Canvas/AvatarPanel"));
  EXPECT_EQ(run("text Canvas/MainPanel/ProfileCard/Name"), "Player1");

  EXPECT_TRUE(active("Canvas/WelcomePanel"));
  EXPECT_EQ(run("text Canvas/WelcomePanel/Name"), "Player1");
  run("wait 1.9");
  EXPECT_TRUE(active("Canvas/WelcomePanel"));
  run("wait 0.2");
  EXPECT_FALSE(active("Canvas/WelcomePanel"));
  EXPECT_TRUE(active("Canvas/MainPanel"));
  EXPECT_TRUE(active("PlayerModel"));
  EXPECT_TRUE(first->audioSourceMusic->isPlaying());  // the menu music, on the first sound player

  // The second start of the game skips the notice at once and opens the menu on its hub.
  start(profile);
  run("load 0");
  EXPECT_FALSE(active("Canvas/PrivacyPanel"));
  run("step 1");
  EXPECT_EQ(scene(), "MenuLoading 1");
  run("wait 1");
  run("tap Canvas/TapButton");
  run("step 2");
  EXPECT_EQ(scene(), "MainMenu 4");
  EXPECT_FALSE(active("Canvas/AvatarPanel"));
  EXPECT_TRUE(active("Canvas/MainPanel"));
  EXPECT_EQ(run("text MainMenuManager.playerName"), "Player1");
}

TEST_F(StartFlow, TheStoredGraphicsQualityHoldsFromTheFirstSceneOfEveryStart) {
  run("set int quality 3");
  run("load 0");
  EXPECT_EQ(world->app().qualityLevel(), 3);

  // A level the game does not have (a damaged profile): an error line, and the notice still shows.
  start(profile);
  run("set int quality -1");
  const size_t mark = logMark();
  run("load 0");
  EXPECT_EQ(errorsSince(mark), 1u);
  EXPECT_TRUE(active("Canvas/PrivacyPanel"));
  run("tap Canvas/PrivacyPanel/AcceptButton");
  run("step 1");
  EXPECT_EQ(scene(), "MenuLoading 1");
}

TEST_F(StartFlow, ReopeningTheAvatarPanelKeepsTheNameUnlessANewOneIsTyped) {
  run("set text Name Sam");
  run("set int profileset 1");
  openMenu();
  EXPECT_FALSE(active("Canvas/AvatarPanel"));
  run("tap Canvas/MainPanel/ProfileCard/EditButton");
  EXPECT_TRUE(active("Canvas/AvatarPanel"));
  EXPECT_EQ(run("text Canvas/AvatarPanel/NameField"), "Sam");
  run("tap Canvas/AvatarPanel/ApplyButton");
  EXPECT_EQ(run("get text Name"), "Sam");

  run("wait 2.1");
  run("tap Canvas/MainPanel/ProfileCard/EditButton");
  run("type Canvas/AvatarPanel/NameField Ash");
  EXPECT_EQ(run("get text Name"), "Ash");  // typed names are kept at once
  run("tap Canvas/AvatarPanel/Avatar_3");
  EXPECT_EQ(number("get int Avatar"), 3);
  run("type Canvas/AvatarPanel/NameField");
  run("load MainMenu");  // the player leaves with the field empty
  EXPECT_EQ(run("get text Name"), "Ash");
  EXPECT_EQ(run("text Canvas/MainPanel/ProfileCard/Name"), "Ash");
}

}  // namespace
