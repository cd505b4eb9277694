/*
 * Follows the adverts' settings from the JSON file to a running game. Reading gives either a full
 * configuration or none plus a logged error that names the file and the problem; the configuration
 * then goes into a scene, where one shared component uses it. The scene tests check that this
 * component is still the only one after further loads and that the game runs without a
 * configuration. Each world is set to count as online, so that no result depends on the machine's
 * own connection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/pelion_vantor_ads.h"
#include "content/ads_parts.h"
#include "content/scenes.h"
#include "platform/ads/ad_networks.h"

namespace {

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its path is returned. An existing file of that name is overwritten.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(AdsData, TheShippedFileCarriesTestIdsForEveryNetwork) {
  engine::Log log;
  auto config = content::readAdsConfig(content::adsConfigPath(content::defaultContentDir()), log);
  // Stops the test here when there is no configuration, because the lines below dereference it.
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(log.memory().lines().empty());
  for (const std::string* id :
       {&config->PelionApp_Id_And, &config->PelionInterStitial_Id_And, &config->PelionRewardedVideo_Id_And,
        &config->VantorAdsId_And, &config->Pelion_App_Id_Ios, &config->Pelion_InterStitial_Id_Ios,
        &config->Pelion_RewardedVideo_Id_Ios, &config->VantorAdsId_Ios}) {
    EXPECT_FALSE(id->empty());
  }
  EXPECT_TRUE(config->dontDestroyOnload);
  EXPECT_TRUE(config->useVantorAdsTestMode);
  EXPECT_FALSE(config->useToastTestMode);  // players never see the test-mode notices
}

TEST(AdsData, ABrokenFileIsNamedWithItsProblemAndGivesNoConfiguration) {
  // All eight ids without the surrounding braces, so that a case can add one faulty key and have
  // nothing else wrong.
  const std::string ids =
      R"("PelionApp_Id_And": "a", "PelionInterStitial_Id_And": "b", "PelionRewardedVideo_Id_And": "c",
         "Pelion_App_Id_Ios": "d", "Pelion_InterStitial_Id_Ios": "e", "Pelion_RewardedVideo_Id_Ios": "f",
         "VantorAdsId_And": "g", "VantorAdsId_Ios": "h")";
  struct Case {
    const char* name;
    std::string text;
    int line;
    // Only a part of the message, looked for anywhere in the logged line.
    const char* problem;
  };
  // The ids take three lines; a key added after them stands on the third.
  const std::vector<Case> cases{
      {"truncated", "{" + ids, 3, "is not valid JSON"},
      {"list", "[1, 2]", 1, "must hold one JSON object"},
      {"id missing", R"({"PelionApp_Id_And": "a"})", 1, "\"PelionInterStitial_Id_And\" is missing"},
      {"id a number", "{" + ids + R"(, "VantorAdsId_And": 12})", 3, "\"VantorAdsId_And\" must be a text"},
      {"unknown moment", "{" + ids + R"(, "pelionInitOn": "Later"})", 3, "\"pelionInitOn\" must be one of"},
      {"flag as text", "{" + ids + R"(, "useToastTestMode": "yes"})", 3,
       "\"useToastTestMode\" must be true or false"},
      {"misspelt key", "{\n" + ids + R"(, "PelionAppId": "x"})", 4, "unknown key \"PelionAppId\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeFile(std::string("ads_") + c.name + ".json", c.text);
    engine::Log log;
    EXPECT_FALSE(content::readAdsConfig(path, log).has_value());
    // Exactly one line for each broken file; the test must stop otherwise, since the first line is
    // read next.
    ASSERT_EQ(log.memory().lines().size(), 1u);
    const auto& line = log.memory().lines()[0];
    EXPECT_EQ(line.level, engine::LogLevel::Error);
    // The line starts with path, colon, line number, colon: the list case must start with its path
    // followed by ":1: ".
    EXPECT_TRUE(line.text.starts_with(path + ":" + std::to_string(c.line) + ": ")) << line.text;
    EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
  }
  engine::Log log;
  // A file that cannot be opened has no line to point at, so its message goes straight from the
  // path to the problem.
  EXPECT_FALSE(content::readAdsConfig(::testing::TempDir() + "/no_such_ads.json", log).has_value());
  EXPECT_TRUE(log.memory().contains(::testing::TempDir() +
                                    "/no_such_ads.json: cannot be read; the game goes on "
                                    "without adverts"));
}

TEST(AdsData, ValidFilesReadEveryKeyAndKeepEmptyIdsForTheStartUpToRefuse) {
  const std::string path = writeFile("ads_valid.json", R"({
    "vantorInitOn": "Activation", "pelionInitOn": "None", "dontDestroyOnload": false,
    "AcceptGDPRPVCOnAwake": true, "useVantorAdsTestMode": false, "useToastTestMode": true,
    "PelionApp_Id_And": "", "PelionInterStitial_Id_And": " unit ", "PelionRewardedVideo_Id_And": "c",
    "Pelion_App_Id_Ios": "d", "Pelion_InterStitial_Id_Ios": "e", "Pelion_RewardedVideo_Id_Ios": "f",
    "VantorAdsId_And": "g", "VantorAdsId_Ios": "h"})");
  engine::Log log;
  auto config = content::readAdsConfig(path, log);
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->vantorInitOn, InitVantorOn::Activation);
  EXPECT_EQ(config->pelionInitOn, InitPelionOn::None);
  EXPECT_FALSE(config->dontDestroyOnload);
  EXPECT_TRUE(config->AcceptGDPRPVCOnAwake);
  EXPECT_TRUE(config->useToastTestMode);
  // An empty id is accepted as long as its key is there; a missing key, by contrast, rejects the
  // whole file.
  EXPECT_EQ(config->PelionApp_Id_And, "");
  EXPECT_EQ(config->PelionInterStitial_Id_And, " unit ");  // trimmed only when handed to the network

  engine::World world;
  // Online, so that being offline cannot be the reason why no network gets initialised below.
  world.app().setReachabilityOverride(engine::Reachability::ViaLocalAreaNetwork);
  world.scenes().add(0, "Ads", [&config](engine::World& w) { content::addPelionVantorAds(w, config); });
  world.loadNow(0);
  world.runFor(5);
  auto& nets = world.service<ads::AdNetworks>();
  EXPECT_EQ(nets.simulatedPelion().counts().initializeCalls, 0);
  // The stronger of the two checks: Pelion's moment is None in this file, but Vantor's is
  // Activation, so only the refused ids keep Vantor from starting.
  EXPECT_TRUE(nets.simulatedVantor().initializeCalls().empty());
  EXPECT_TRUE(world.log().memory().contains("<color=red> Kindly assign Pelion_App_Id </color>"));
}

TEST(AdsScenes, EveryStartSceneHoldsTheComponentAndOneSharedInstanceSurvivesLoads) {
  engine::World world;
  world.app().setReachabilityOverride(engine::Reachability::ViaLocalAreaNetwork);
  content::registerScenes(world);
  world.loadNow(0);
  PelionVantorAds* shared = world.findShared<PelionVantorAds>();
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(shared->IsAndroidIdsareNull());
  world.runFor(1);
  EXPECT_TRUE(shared->isPelionInit);
  // Leaves scene 0, returns to the scene the instance came from and leaves again, so both start
  // scenes are loaded while it exists.
  for (int scene : {1, 0, 1}) {
    world.loadNow(scene);
    world.step();
    EXPECT_EQ(world.findShared<PelionVantorAds>(), shared);
    // The pointer check alone would miss a second copy that stayed alive beside the shared one;
    // after one frame only one may be left.
    EXPECT_EQ(world.instancesOf(engine::typeInfo<PelionVantorAds>()).size(), 1u);
  }
}

TEST(AdsScenes, ASceneStartedOnItsOwnHasItsSharedInstance) {
  engine::World world;
  world.app().setReachabilityOverride(engine::Reachability::ViaLocalAreaNetwork);
  content::registerScenes(world);
  // Scene 1 is loaded first, so the instance cannot have been carried over from scene 0.
  world.loadNow(1);
  ASSERT_NE(world.findShared<PelionVantorAds>(), nullptr);
  EXPECT_EQ(&world.findShared<PelionVantorAds>()->object().root(), world.find("PelionVantorAds"));
}

TEST(AdsScenes, WithoutAConfigurationTheGameGoesOnWithoutAdverts) {
  engine::World world;
  world.app().setReachabilityOverride(engine::Reachability::ViaLocalAreaNetwork);
  // Even with no configuration the component is added, which is why it can be dereferenced below;
  // its ids then count as missing.
  world.scenes().add(0, "Ads", [](engine::World& w) { content::addPelionVantorAds(w, std::nullopt); });
  world.loadNow(0);
  world.runFor(5);
  PelionVantorAds& ads = *world.findShared<PelionVantorAds>();
  EXPECT_TRUE(ads.IsAndroidIdsareNull());
  ads.CallPelion_Vantor_Interstitial();
  ads.CallVantor_Pelion_RewardeVideo();
  // Gives an advert time to appear, so that the empty screen means the requests were refused and
  // not merely still waiting.
  world.runFor(5);
  EXPECT_TRUE(world.service<ads::AdNetworks>().advertsOnScreen().empty());
}

}  // namespace
