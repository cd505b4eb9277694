/*
 * The tests push hand-built level outcomes through each stage of the report: text lines back into
 * outcomes, outcomes into one row per level, rows into written findings, and all of it into a page
 * with charts on disk. All tests but the first share one fixture of two campaigns, so a changed
 * number there shifts the expected values in several places. Levels count from 0 in the outcomes
 * and from 1 in the report's text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/autoplay.h"
#include "app/report.h"

namespace {

// Kills and gun are the same in each outcome; fields not set here, such as coinsSpent and wanted,
// keep their defaults until a test fills them in.
app::LevelOutcome outcome(std::string map, int level, bool won, double seconds, int before, int after) {
  app::LevelOutcome o;
  o.map = std::move(map);
  o.level = level;
  o.won = won;
  o.seconds = seconds;
  o.kills = 3;
  o.coinsBefore = before;
  o.coinsAfter = after;
  o.gun = "vPistol";
  return o;
}

TEST(Report, MachineLinesRoundTrip) {
  app::LevelOutcome o = outcome("desert", 4, true, 12.25, 100, 900);
  o.coinsSpent = 50;
  o.videos = 2;
  o.wanted = {1, 0, 2};
  o.unpaid = {1, 0, 1};
  // The real line stands between a readable line and a broken record, so one result means both
  // neighbours were skipped.
  const auto read = app::readMachineLines("city level 1: won\n" + app::machineLine(o) + "\nlevel\tbroken\n");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(app::machineLine(read[0]), app::machineLine(o));
}

// Two campaigns at one skill: the first wins city 1 at once, the second dies there once first.
std::vector<app::Campaign> fixture() {
  app::Campaign a{
      0.5, 1, {outcome("city", 0, true, 20, 0, 600), outcome("city", 1, true, 30, 600, 1400)}, true};
  app::Campaign b{0.5,
                  2,
                  {outcome("city", 0, false, 50, 0, 200), outcome("city", 0, true, 40, 200, 800),
                   outcome("city", 1, false, 10, 800, 800)},
                  true};
  // 800 coins before, 1000 spent and 0 after mean that 200 were earned in the lost attempt.
  b.levels[2].coinsSpent = 1000;
  b.levels[2].coinsAfter = 0;  // spent on a bullet pack and died
  b.levels[2].wanted = {1, 0, 0};
  return {a, b};
}

TEST(Report, LevelRowsAddUpEachCampaignsAttempts) {
  const auto rows = app::levelRows(fixture());
  ASSERT_EQ(rows.size(), 2u);
  const app::LevelRow& first = rows[0];
  EXPECT_EQ(first.level, 0);
  EXPECT_EQ(first.attempts, 3);
  EXPECT_EQ(first.wins, 2);
  // The median runs over single attempts, 20, 40 and 50 seconds, not over campaign totals of 20
  // and 90.
  EXPECT_DOUBLE_EQ(first.medianSeconds, 40);
  EXPECT_DOUBLE_EQ(first.deathsPerCampaign, 0.5);
  EXPECT_DOUBLE_EQ(first.medianCoinsEarned, 700);  // 600 and 800
  const app::LevelRow& second = rows[1];
  EXPECT_EQ(second.wins, 1);
  EXPECT_DOUBLE_EQ(second.medianCoinsSpent, 500);  // 0 and 1000
  EXPECT_EQ(second.gun, "vPistol");
}

TEST(Report, FindingsNameFailedLevelsUnaffordableGunsAndSupplies) {
  const auto campaigns = fixture();
  const auto said =
      app::findings(campaigns, app::levelRows(campaigns), {{"Pistol", 0}, {"Uzi", 1500}, {"AK", 300}});
  auto mentions = [&](const std::string& text) {
    for (const auto& s : said) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_FALSE(mentions("city 1: most bots fail"));  // 2 of 3 won
  EXPECT_FALSE(mentions("city 2: most bots fail"));  // 1 of 2 is not most
  // The highest balance in the fixture is 1400, so 1500 is out of reach and 300 is not.
  EXPECT_TRUE(mentions("Uzi (1500 coins) cannot be afforded"));
  EXPECT_FALSE(mentions("AK (300 coins) cannot"));
  EXPECT_FALSE(mentions("Pistol"));
  EXPECT_FALSE(mentions("bullet pack"));  // the one pack wanted was paid
}

TEST(Report, WritesThePageItsChartsAndTheRawFigures) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gravefire-report-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  app::ReportOptions options;
  options.outDir = dir.string();
  options.skills = {0.5};
  options.campaigns = 2;
  std::string why;
  ASSERT_TRUE(app::writeReport(options, fixture(), {{"Uzi", 1500}}, why)) << why;
  for (const char* chart : {"coins", "deaths", "seconds"}) {
    std::ifstream png(dir / (std::string(chart) + ".png"), std::ios::binary);
    // Filled with zero bytes, so a missing or short chart file fails the comparison.
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << chart;
    std::ifstream svg(dir / (std::string(chart) + ".svg"));
    std::string text((std::istreambuf_iterator<char>(svg)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos) << chart;
  }
  std::ifstream html(dir / "index.html");
  std::string page((std::istreambuf_iterator<char>(html)), {});
  EXPECT_NE(page.find("<img src=\"coins.png\""), std::string::npos);
  // The city level at index 1: shown as 2, skill 0.5, two attempts, one won.
  EXPECT_NE(page.find("<td>2</td><td>0.5</td><td>2</td><td>50 %</td>"), std::string::npos) << page;
  std::filesystem::remove_all(dir);
}

}  // namespace
