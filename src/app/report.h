#pragma once

#include <string>
#include <vector>

#include "app/bot.h"
#include "app/run_options.h"

namespace CLI {
class App;
}

namespace app {

// What `gravefire report` is told.
struct ReportOptions {
  int campaigns = 10;  // bot campaigns for each skill
  std::vector<double> skills{0.3, 0.6, 0.9};
  int levels = 3;            // levels of each map in a campaign
  std::string map = "both";  // the maps a campaign goes through: city, desert or both
  std::string outDir;        // index.html and its pictures go here
  int jobs = 0;              // campaigns at once; 0: one per core
  std::string program;       // the game to start for each campaign; empty: the running one
};

CLI::App* addReportCommand(CLI::App& cli, ReportOptions& options);

// One campaign's levels as the bot played them.
struct Campaign {
  double skill = 0;
  uint64_t seed = 0;
  std::vector<LevelOutcome> levels;
  bool finished = false;  // the bot played every level it was asked for
};

// Reads the tab-separated level lines of `gravefire autoplay --machine`; other lines are skipped.
std::vector<LevelOutcome> readMachineLines(const std::string& output);

// The report's figures for one level of one map at one skill, over every campaign.
struct LevelRow {
  std::string map;
  int level = 0;
  double skill = 0;
  int attempts = 0;
  int wins = 0;
  double medianSeconds = 0;
  double deathsPerCampaign = 0;  // failed attempts, averaged over the campaigns that reached the level
  double medianCoinsEarned = 0;  // coins after the level minus before, plus what was spent in it
  double medianCoinsSpent = 0;
  double videosPerCampaign = 0;
  std::string gun;  // the gun most often in hand
  double winRate() const { return attempts > 0 ? static_cast<double>(wins) / attempts : 0; }
};

std::vector<LevelRow> levelRows(const std::vector<Campaign>& campaigns);

// What the figures say about the economy's balance, one sentence each.
std::vector<std::string> findings(const std::vector<Campaign>& campaigns, const std::vector<LevelRow>& rows,
                                  const std::vector<std::pair<std::string, int>>& gunPrices);

// Writes index.html, the charts and results.tsv into options.outDir; answers false with the reason.
bool writeReport(const ReportOptions& options, const std::vector<Campaign>& campaigns,
                 const std::vector<std::pair<std::string, int>>& gunPrices, std::string& why);

// Runs the campaigns in parallel (each its own program, world and profile) and writes the report.
// Answers the exit code.
int runReport(const RunOptions& run, const ReportOptions& options);

}  // namespace app
