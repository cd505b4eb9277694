/*
 * Lets a bot play levels in in-memory worlds and compares the outcomes it reports with the stored
 * profile. The play helper builds the bot on a run's world and driver and collects one outcome per
 * level through a callback. The later tests depend on repeatability: the same seed must give the
 * same game, and a recording replayed in a fresh world must end in the same profile. The last test
 * feeds broken recordings to the reader.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay.h"
#include "app/bot.h"
#include "app/driver.h"
#include "app/run_options.h"
#include "profile/keys.h"

namespace {

// A fresh profile's world at the game's first screen, as a new player sees it.
struct CityRun {
  // The driver is built from *world, so the world must stay declared first.
  std::unique_ptr<engine::World> world = app::makeWorld(app::inMemoryRun());
  app::Driver driver{*world};
  CityRun() { EXPECT_TRUE(driver.execute("load 0").ok); }
};

// The two pointers are optional outputs and are skipped when null. A bot that fails is reported
// with its reason, but the outcomes gathered so far are still returned, so callers check the size
// before indexing.
std::vector<app::LevelOutcome> play(CityRun& run, app::BotOptions options, uint64_t seed,
                                    std::vector<std::string>* record = nullptr, int* dailyClaims = nullptr) {
  app::Bot bot(*run.world, run.driver, options, seed);
  if (record) bot.recordInto(record);
  std::vector<app::LevelOutcome> outcomes;
  std::string why;
  EXPECT_TRUE(bot.play([&](const app::LevelOutcome& o) { outcomes.push_back(o); }, why)) << why;
  if (dailyClaims) *dailyClaims = bot.dailyClaims();
  return outcomes;
}

TEST(Bot, WinsTheFirstCityLevelsAndTheProfileAgrees) {
  CityRun run;
  app::BotOptions options;
  options.levels = 3;
  int claims = 0;
  const auto outcomes = play(run, options, 7, nullptr, &claims);
  ASSERT_EQ(outcomes.size(), 3u);
  // A new player's first day is due at once: the bot claims it on its way to the first level.
  EXPECT_EQ(claims, 1);
  EXPECT_GT(outcomes[0].coinsBefore, 0) << "the first day's grant, before the first level";
  int kills = 0;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_TRUE(outcomes[i].won) << outcomes[i].line();
    EXPECT_EQ(outcomes[i].level, static_cast<int>(i));
    EXPECT_GT(outcomes[i].kills, 0);
    if (i > 0) {
      // Coins must chain from one outcome to the next, so anything earned or spent has to fall
      // inside an outcome. The first level has no predecessor.
      EXPECT_EQ(outcomes[i].coinsBefore, outcomes[i - 1].coinsAfter);
    }
    kills += outcomes[i].kills;
  }
  engine::Prefs& prefs = run.world->prefs();
  EXPECT_EQ(prefs.getInt(profile::keys::TotalKills, 0), kills);
  EXPECT_EQ(prefs.getInt(profile::keys::TotalCoins, 0), outcomes.back().coinsAfter);
  // Levels 0, 1 and 2 were won, so the stored number points at 3.
  EXPECT_EQ(prefs.getInt(profile::keys::LevelNo, 0), 3);
  // The first levels' coins buy a better gun on the weapon screen, chosen for the levels after.
  EXPECT_GT(prefs.getInt(profile::keys::CurrentGun, 0), 0);
  EXPECT_NE(outcomes.back().gun, outcomes.front().gun);
}

// One level with the map set to both means one per map, hence two outcomes. The desert keeps its
// progress under LevelNoD, while the coins carry over from the city.
TEST(Bot, GoesFromTheCityToTheDesertThroughTheMenus) {
  CityRun run;
  app::BotOptions options;
  options.levels = 1;
  options.map = "both";
  const auto outcomes = play(run, options, 3);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].map, "city");
  EXPECT_EQ(outcomes[1].map, "desert");
  for (const auto& o : outcomes) EXPECT_TRUE(o.won) << o.line();
  EXPECT_EQ(run.world->prefs().getInt(profile::keys::LevelNoD, 0), 1);
  EXPECT_EQ(outcomes[1].coinsBefore, outcomes[0].coinsAfter);
}

TEST(Bot, SameSeedSameGameAndAWeakerBotPlaysWorse) {
  app::BotOptions options;
  options.levels = 2;
  CityRun a, b;
  const auto first = play(a, options, 11);
  const auto second = play(b, options, 11);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].line(), second[i].line());

  options.skill = 0.0;
  options.levels = 1;
  CityRun weak;
  const auto slow = play(weak, options, 11);
  ASSERT_EQ(slow.size(), 1u);
  // Both entries are the first level under seed 11, so skill is what differs. Whether the weak bot
  // wins is left open.
  EXPECT_GT(slow[0].seconds, first[0].seconds) << slow[0].line() << " vs " << first[0].line();
}

TEST(Bot, ARecordedRunReplaysToTheSameProfile) {
  app::BotOptions options;
  options.levels = 2;
  CityRun recorded;
  app::Recording recording;
  play(recorded, options, 5, &recording.inputs);
  // The inputs do not tell how long the run went on after the last of them. The replay needs this
  // frame to stop at the same point, which the frame comparison at the end checks.
  recording.endFrame = recorded.world->time().frame();
  ASSERT_FALSE(recording.inputs.empty());

  std::stringstream file;
  recording.write(file);
  std::string why;
  const auto read = app::Recording::read(file, why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->inputs, recording.inputs);

  // The replay uses the copy read back from text, so it covers the file format as well as the
  // inputs.
  CityRun replayed;
  EXPECT_EQ(app::replay(*replayed.world, replayed.driver, *read, why), 0) << why;
  EXPECT_EQ(app::profileSummary(replayed.world->prefs()), app::profileSummary(recorded.world->prefs()));
  EXPECT_EQ(replayed.world->time().frame(), recorded.world->time().frame());
}

TEST(Bot, BrokenRecordingsNameTheirLine) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "line 1: not a recording"},
      {"gravefire recording 1\nseed x\n", "line 2: seed is not a number"},
      {"gravefire recording 1\ninput 5 fire\ninput 4 fire\n", "line 3: inputs go back in time"},
      {"gravefire recording 1\ninput fire\n", "line 2: an input is"},
      {"gravefire recording 1\nend 3\n\nhello\n", "line 4: unknown line"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::string why;
    EXPECT_FALSE(app::Recording::read(in, why)) << c.text;
    EXPECT_EQ(why.rfind(c.problem, 0), 0u) << why;
  }
}

}  // namespace
