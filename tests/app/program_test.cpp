// The bot and the report as a person runs them: the real program, its output and the profile it leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/autoplay.h"
#include "app/child_process.h"
#include "app/report.h"
#include "platform/engine.h"
#include "profile/keys.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(GRAVEFIRE_BINARY_DIR) + "/gravefire";

// Named by the test's process too: other builds' test runs may share the machine.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    // Clears what a killed run with the same process id may have left.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // Runs as well when an ASSERT returns from the test early.
  ~TempDir() { fs::remove_all(path); }
};

// Runs the program to its end as a list of one child and returns that entry with its exit code and
// output filled in. The callback has nothing to do, as the result is looked at afterwards.
app::ChildRun run(std::vector<std::string> args) {
  std::vector<app::ChildRun> runs(1);
  runs[0].argv = {kProgram};
  runs[0].argv.insert(runs[0].argv.end(), args.begin(), args.end());
  app::runChildren(runs, 1, [](const app::ChildRun&) {});
  return runs[0];
}

// A line break at the end of the text adds no empty last line, so the size is the number of
// printed lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string readFile(const fs::path& path) {
  // Binary mode keeps each byte as it is, which the PNG check relies on.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Program, AutoplayWinsThreeCityLevelsRepeatsBySeedAndReplaysToTheSameProfile) {
  TempDir dir("gravefire-autoplay-test");
  const std::string profile = (dir.path / "p.db").string();
  const std::string recording = (dir.path / "run.txt").string();
  const app::ChildRun first = run(
      {"autoplay", "--levels", "3", "--seed", "4", "--offline", "--profile", profile, "--record", recording});
  ASSERT_EQ(first.exitCode, 0) << first.output;

  // "city level 1: won in 23.4 s, kills 5, head shots 1, coins 0 -> 1000"
  const std::regex summary(R"(city level (\d+): (won|lost) in [0-9.]+ s, kills (\d+), head shots (\d+), )"
                           R"(coins (\d+) -> (\d+))");
  const auto printed = lines(first.output);
  ASSERT_EQ(printed.size(), 3u) << first.output;
  int kills = 0;
  int headShots = -1;
  int coins = 0;
  for (size_t i = 0; i < printed.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(printed[i], m, summary)) << printed[i];
    EXPECT_EQ(m[1], std::to_string(i + 1));
    EXPECT_EQ(m[2], "won");
    // The first level starts with the first daily reward; each later one with what the last one left.
    if (i > 0) {
      // If the first line ends in "0 -> 1000", the second has to begin its coins with 1000.
      EXPECT_EQ(std::stoi(m[5]), coins);
    }
    // Summed, because the profile keeps TotalKills across levels, while HeadShot below is compared
    // with the last level's count alone.
    kills += std::stoi(m[3]);
    headShots = std::stoi(m[4]);  // the level's own count: each level starts it at 0
    coins = std::stoi(m[6]);
  }
  EXPECT_GT(coins, 0);

  engine::Log log;
  // Declared outside the block so that the summary outlives the prefs, which are closed at its end
  // before the program runs again.
  std::string played;
  {
    auto prefs = engine::Prefs::open(profile, log);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->getInt(profile::keys::LevelNo, 0), 3);
    EXPECT_EQ(prefs->getInt(profile::keys::TotalKills, 0), kills);
    EXPECT_EQ(prefs->getInt(profile::keys::HeadShot, 0), headShots);
    EXPECT_EQ(prefs->getInt(profile::keys::TotalCoins, 0), coins);
    played = app::profileSummary(*prefs);
  }

  const app::ChildRun again = run(
      {"autoplay", "--levels", "3", "--seed", "4", "--offline", "--profile", (dir.path / "q.db").string()});
  // A new profile and the same seed must give the same text down to the seconds of each level.
  EXPECT_EQ(again.output, first.output);

  // Neither seed nor level count is passed: the recording has to carry what the run needs. The
  // replay prints a profile summary, which must equal the one taken from the first run's profile.
  const app::ChildRun replayed = run({"replay", recording, "--profile", (dir.path / "r.db").string()});
  EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_EQ(replayed.output, played);
}

TEST(Program, TheReportsFiguresAreThoseTheBotPrintsAndItsPicturesAreValid) {
  TempDir dir("gravefire-report-run-test");
  const fs::path out = dir.path / "report";
  const app::ChildRun report = run({"report", "--campaigns", "2", "--levels", "2", "--skill", "0.8", "--seed",
                                    "9", "--offline", "--out", out.string()});
  ASSERT_EQ(report.exitCode, 0) << report.output;

  // The same campaigns played one by one: each seed's machine lines are the report's raw figures.
  std::vector<app::Campaign> campaigns;
  std::string expected;
  // The report starts at seed 9 and plays two campaigns, so the second one uses seed 10.
  for (const char* seed : {"9", "10"}) {
    const app::ChildRun campaign =
        run({"autoplay", "--machine", "--map", "both", "--levels", "2", "--skill", "0.8", "--seed", seed,
             "--offline", "--profile", (dir.path / (std::string(seed) + ".db")).string()});
    ASSERT_EQ(campaign.exitCode, 0) << campaign.output;
    const auto read = app::readMachineLines(campaign.output);
    // Two levels on each of the two maps.
    EXPECT_EQ(read.size(), 4u) << campaign.output;
    campaigns.push_back({0.8, static_cast<uint64_t>(std::stoi(seed)), read, true});
    // A row of the table is a machine line with skill and seed in front, separated by tabs; the
    // campaigns must be added in seed order to match.
    for (const std::string& line : lines(campaign.output))
      expected += std::string("0.8\t") + seed + "\t" + line + "\n";
  }
  const auto tsv = lines(readFile(out / "results.tsv"));
  ASSERT_FALSE(tsv.empty());
  // Skips the heading row and its line break, so only the figures are compared.
  EXPECT_EQ(readFile(out / "results.tsv").substr(tsv[0].size() + 1), expected);

  // Every level's row of the page holds the attempts and the win rate of those lines.
  const std::string page = readFile(out / "index.html");
  const size_t desert = page.find("<h2>Desert levels</h2>");
  ASSERT_NE(desert, std::string::npos);
  for (const app::LevelRow& row : app::levelRows(campaigns)) {
    // Both maps have a level 1, so a row is looked for only in its own map's part of the page,
    // split at the desert heading.
    const std::string table = row.map == "city" ? page.substr(0, desert) : page.substr(desert);
    // Levels are shown counting from 1, and the win rate as a whole percentage: level 0 with one
    // win in two attempts reads 1, 0.8, 2 and 50 %.
    const std::string cells = "<tr><td>" + std::to_string(row.level + 1) + "</td><td>0.8</td><td>" +
                              std::to_string(row.attempts) + "</td><td>" +
                              std::to_string(static_cast<int>(std::lround(row.winRate() * 100))) + " %</td>";
    EXPECT_NE(table.find(cells), std::string::npos) << row.map << " " << row.level << "\n" << page;
  }
  for (const char* chart : {"coins", "deaths", "seconds"}) {
    // The first 8 bytes of a PNG file are its fixed signature.
    EXPECT_EQ(readFile(out / (std::string(chart) + ".png")).substr(0, 8), "\x89PNG\r\n\x1a\n") << chart;
    const std::string svg = readFile(out / (std::string(chart) + ".svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos) << chart;
    // The closing tag shows that the drawing was not cut off while being written.
    EXPECT_NE(svg.rfind("</svg>"), std::string::npos) << chart;
    EXPECT_NE(page.find("<img src=\"" + std::string(chart) + ".png\""), std::string::npos) << chart;
  }
}

}  // namespace
