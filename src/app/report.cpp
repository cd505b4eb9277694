/*
 * Measures the game's economy by running many bot campaigns as child processes and summing up what
 * they print. runReport starts one child for each pair of skill and seed, and readMachineLines
 * turns its output into level outcomes. levelRows groups these by skill, map and level; findings
 * and writeCharts draw on both the rows and the raw campaigns. writeReport puts the results into a
 * folder as charts, a table of raw figures and an HTML page. Attempts stay in the order they were
 * played throughout, and several figures depend on that.
 */
#include "app/report.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/child_process.h"
#include "app/report_chart.h"
#include "content/level_data.h"
#include "platform/engine/core/parse.h"

namespace app {

namespace fs = std::filesystem;

// The options are bound by reference, so `options` must still exist when the command line is
// parsed. Values outside the ranges are refused during parsing, before runReport is called.
CLI::App* addReportCommand(CLI::App& cli, ReportOptions& options) {
  CLI::App* report = cli.add_subcommand("report", "many bot campaigns and a page on the game's economy");
  report->add_option("--campaigns", options.campaigns, "campaigns for each skill")
      ->check(CLI::Range(1, 10000));
  // The delimiter allows several skills in one word, as in `--skill 0.2,0.5,0.8`.
  report->add_option("--skill", options.skills, "skills to compare, 0..1")
      ->delimiter(',')
      ->check(CLI::Range(0.0, 1.0));
  report->add_option("--levels", options.levels, "levels of each map in a campaign")
      ->check(CLI::Range(1, 10));
  report->add_option("--map", options.map, "city, desert or both")
      ->check(CLI::IsMember({"city", "desert", "both"}));
  report->add_option("--out", options.outDir, "folder for index.html and its pictures")->required();
  // 0 is accepted and has runReport use the number of processors.
  report->add_option("--jobs", options.jobs, "campaigns at once (default: one per core)")
      ->check(CLI::Range(0, 1024));
  return report;
}

// Picks the result lines out of a child's whole output: a line counts only with exactly 14
// tab-separated fields, the first being "level", so other text may stand between them. A field
// that is no number becomes 0 instead of dropping the line. The outcomes keep the order of the
// lines.
std::vector<LevelOutcome> readMachineLines(const std::string& output) {
  std::vector<LevelOutcome> levels;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() != 14 || f[0] != "level") continue;
    LevelOutcome o;
    o.map = f[1];
    auto number = [](const std::string& s) { return engine::parseNumber<int>(s).value_or(0); };
    o.level = number(f[2]);
    o.won = f[3] == "1";
    o.seconds = engine::parseNumber<double>(f[4]).value_or(0);
    o.kills = number(f[5]);
    o.headShots = number(f[6]);
    o.coinsBefore = number(f[7]);
    o.coinsAfter = number(f[8]);
    o.coinsSpent = number(f[9]);
    o.videos = number(f[10]);
    o.gun = f[11];
    // Reads three counts parted by commas; missing ones become 0, so "2,1" gives 2, 1, 0.
    auto triple = [&](const std::string& s, std::array<int, 3>& out) {
      std::istringstream parts(s);
      std::string part;
      for (int& v : out) v = std::getline(parts, part, ',') ? number(part) : 0;
    };
    triple(f[12], o.wanted);
    triple(f[13], o.unpaid);
    levels.push_back(o);
  }
  return levels;
}

namespace {

// Takes its own copy because it sorts. An even count averages the middle two: 3, 1, 2, 10 gives
// 2.5. An empty list gives 0, so a caller that must tell "no data" from zero has to check for it
// first.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Campaign order of the levels: the city's, then the desert's.
int mapOrder(const std::string& map) {
  // Any name but "city" counts as the desert, and the code that turns the number back into a name
  // does the same. A third map would need a change in all those places.
  return map == "city" ? 0 : 1;
}

// Levels count from 0 in the data and from 1 in text: city level 0 reads "city 1".
std::string levelName(const std::string& map, int level) {
  return fmt::format("{} {}", map, level + 1);
}

std::string skillName(double skill) {
  return fmt::format("skill {:g}", skill);
}

}  // namespace

// Makes one row for each skill, map and level that was played. Two units are mixed on purpose: the
// median time is taken over single attempts, the median coins over campaigns. A campaign that
// tries a level three times adds three times in seconds but only one sum of coins earned. The rows
// come out sorted by skill, then city before desert, then level, from the order of the map's key.
std::vector<LevelRow> levelRows(const std::vector<Campaign>& campaigns) {
  struct Gathered {
    LevelRow row;
    std::vector<double> seconds, earned, spent;
    int campaigns = 0, losses = 0, videos = 0;
    std::map<std::string, int> guns;
  };
  std::map<std::tuple<double, int, int>, Gathered> byLevel;
  for (const Campaign& c : campaigns) {
    // A campaign's attempts at one level add up to that level's figures in this campaign.
    std::map<std::pair<int, int>, std::pair<int, int>> earnedSpent;
    for (const LevelOutcome& o : c.levels) {
      // The key compares skills exactly, which works because campaigns of one skill hold the same
      // copied value.
      Gathered& g = byLevel[{c.skill, mapOrder(o.map), o.level}];
      g.row.map = o.map;
      g.row.level = o.level;
      g.row.skill = c.skill;
      ++g.row.attempts;
      // Adds the flag as 0 or 1.
      g.row.wins += o.won;
      g.losses += !o.won;
      g.videos += o.videos;
      g.seconds.push_back(o.seconds);
      ++g.guns[o.gun];
      auto& [earned, spent] = earnedSpent[{mapOrder(o.map), o.level}];
      // Coins spent are added back, since they have already lowered the final balance: 100 before,
      // 40 spent and 90 after means 30 earned.
      earned += o.coinsAfter - o.coinsBefore + o.coinsSpent;
      spent += o.coinsSpent;
    }
    // Runs after all attempts of this campaign are summed. A level the campaign never reached has
    // no entry, so it neither pulls the medians down nor counts in the per-campaign averages.
    for (const auto& [key, es] : earnedSpent) {
      Gathered& g = byLevel[{c.skill, key.first, key.second}];
      ++g.campaigns;
      g.earned.push_back(es.first);
      g.spent.push_back(es.second);
    }
  }
  std::vector<LevelRow> rows;
  for (auto& [key, g] : byLevel) {
    LevelRow row = g.row;
    row.medianSeconds = median(g.seconds);
    row.medianCoinsEarned = median(g.earned);
    row.medianCoinsSpent = median(g.spent);
    // An average, not a median: 6 losses over 4 campaigns that reached the level give 1.5.
    row.deathsPerCampaign = g.campaigns ? static_cast<double>(g.losses) / g.campaigns : 0;
    row.videosPerCampaign = g.campaigns ? static_cast<double>(g.videos) / g.campaigns : 0;
    // The gun used in the largest number of attempts; on a tie the alphabetically first one wins.
    // The list cannot be empty, as the attempt that creates a group also counts its gun, so the
    // result can be dereferenced.
    row.gun = std::max_element(g.guns.begin(), g.guns.end(), [](auto& a, auto& b) {
                return a.second < b.second;
              })->first;
    rows.push_back(row);
  }
  return rows;
}

// Compares the figures with fixed thresholds and writes a sentence for each that crosses one:
// levels lost too often, guns too dear, what the hardest level's arrivals can buy, and supplies
// that went unpaid. gunPrices pairs a gun's title with its price, where 0 marks a free gun.
std::vector<std::string> findings(const std::vector<Campaign>& campaigns, const std::vector<LevelRow>& rows,
                                  const std::vector<std::pair<std::string, int>>& gunPrices) {
  std::vector<std::string> out;
  // Levels that most bots fail, all skills together.
  std::map<std::pair<int, int>, std::pair<int, int>> pooled;  // (map, level) -> (wins, attempts)
  // Sums wins and attempts instead of averaging the skills' rates, so a skill with more attempts
  // weighs more: 9 of 10 and 1 of 30 pool to 25 %, not 47 %.
  for (const LevelRow& r : rows) {
    auto& [wins, attempts] = pooled[{mapOrder(r.map), r.level}];
    wins += r.wins;
    attempts += r.attempts;
  }
  for (const auto& [key, wa] : pooled) {
    const double rate = wa.second ? static_cast<double>(wa.first) / wa.second : 0;
    // Exactly half won is not reported.
    if (rate < 0.5) {
      out.push_back(fmt::format("{}: most bots fail it ({} wins in {} attempts, {:.0f} %).",
                                levelName(key.first == 0 ? "city" : "desert", key.second), wa.first,
                                wa.second, rate * 100));
    }
  }

  // Guns the coins of a campaign never reach, and the hardest level's affordable guns.
  std::vector<double> finalCoins;
  for (const Campaign& c : campaigns) {
    // The balance after the last attempt, also for a campaign that stopped early; one without any
    // outcome is left out.
    if (!c.levels.empty()) finalCoins.push_back(c.levels.back().coinsAfter);
  }
  const double medianFinal = median(finalCoins);
  const LevelRow* hardest = nullptr;
  for (const LevelRow& r : rows) {
    // Looks at single rows, so the hardest level belongs to one skill, unlike the pooled rates
    // above. Only a strictly lower rate replaces the current one, so the earliest row wins a tie.
    if (!hardest || r.winRate() < hardest->winRate()) hardest = &r;
  }
  for (const auto& [gun, price] : gunPrices) {
    if (price > 0 && medianFinal < price) {
      out.push_back(
          fmt::format("{} ({} coins) cannot be afforded within a campaign: the median bot ends with {:.0f} "
                      "coins.",
                      gun, price, medianFinal));
    }
  }
  // Says nothing when even the hardest level is won in at least 80 % of its attempts.
  if (hardest && hardest->winRate() < 0.8) {
    std::vector<double> before;
    for (const Campaign& c : campaigns) {
      for (const LevelOutcome& o : c.levels) {
        if (o.map == hardest->map && o.level == hardest->level) {
          // Coins at the first attempt only; the break keeps retries from counting a campaign
          // again. Campaigns of every skill are included here.
          before.push_back(o.coinsBefore);
          break;
        }
      }
    }
    const double coins = median(before);
    std::vector<std::string> affordable;
    for (const auto& [gun, price] : gunPrices) {
      // A price equal to the coins is affordable; free guns are left out because the sentence
      // speaks of them separately.
      if (price > 0 && price <= coins) affordable.push_back(gun);
    }
    out.push_back(
        fmt::format("The hardest level, {} ({:.0f} % won at skill {:g}), is reached with a median of {:.0f} "
                    "coins: {}.",
                    levelName(hardest->map, hardest->level), hardest->winRate() * 100, hardest->skill, coins,
                    affordable.empty() ? "no gun beyond the free one can be bought by then"
                                       : fmt::format("enough for {}", fmt::join(affordable, ", "))));
  }

  // Supplies the bots went for but could not pay.
  static constexpr const char* kSupplies[] = {"bullet pack", "rocket pack", "health pack"};
  // The index ties the names to the counts: `wanted` and `unpaid` must keep the order bullets,
  // rockets, health.
  for (int s = 0; s < 3; ++s) {
    int wanted = 0, unpaid = 0;
    for (const Campaign& c : campaigns) {
      for (const LevelOutcome& o : c.levels) {
        wanted += o.wanted[static_cast<size_t>(s)];
        unpaid += o.unpaid[static_cast<size_t>(s)];
      }
    }
    // With 10 wanted, 10 unpaid gives the first sentence, 6 the second and 5 none, since 5 * 2 is
    // not above 10. Doubling keeps the test in whole numbers.
    if (wanted > 0 && unpaid == wanted) {
      out.push_back(
          fmt::format("No bot could pay for a {} when it needed one ({} times): only videos helped.",
                      kSupplies[s], wanted));
    } else if (wanted > 0 && unpaid * 2 > wanted) {
      out.push_back(fmt::format("The {} was out of reach {} times of the {} that bots needed one.",
                                kSupplies[s], unpaid, wanted));
    }
  }
  // Keeps the page's list from being empty.
  if (out.empty()) out.push_back("No level, gun or supply stands out as out of balance in these campaigns.");
  return out;
}

namespace {

// Meant for text between tags: quotes stay as they are, so the result does not suit an attribute's
// value. Going character by character also keeps the & of a new entity from being escaped again.
std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The campaign's levels in order, as chart columns.
std::vector<std::pair<int, int>> columnsOf(const std::vector<LevelRow>& rows) {
  std::vector<std::pair<int, int>> columns;
  for (const LevelRow& r : rows) columns.emplace_back(mapOrder(r.map), r.level);
  // A level appears in the rows once for each skill. std::unique drops only neighbouring
  // duplicates, so the sort must come first; it also puts the city's levels before the desert's.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

// Fills three charts over the same columns, with one line for each skill. Every series must get
// exactly one value per column, or its later points would slip to the wrong level; a missing
// figure is therefore stored as NAN and not skipped.
bool writeCharts(const ReportOptions& options, const std::vector<Campaign>& campaigns,
                 const std::vector<LevelRow>& rows, std::string& why) {
  const auto columns = columnsOf(rows);
  Chart coins{"Coins over the campaign (median after each level)", "coins", {}, {}, false};
  Chart deaths{"Deaths per level (failed attempts per campaign)", "deaths", {}, {}, true};
  Chart seconds{"Seconds per level (median game time of an attempt)", "seconds", {}, {}, false};
  for (const auto& [map, level] : columns) {
    const std::string name = levelName(map == 0 ? "city" : "desert", level);
    for (Chart* c : {&coins, &deaths, &seconds}) c->columns.push_back(name);
  }
  for (double skill : options.skills) {
    Chart::Series c{skillName(skill), {}}, d{skillName(skill), {}}, s{skillName(skill), {}};
    for (const auto& column : columns) {
      std::vector<double> after;
      for (const Campaign& campaign : campaigns) {
        // Exact comparison is enough, as runReport copies the campaigns' skills from this same
        // list.
        if (campaign.skill != skill) continue;
        // Goes backwards to find the last attempt at the level: if its tries ended with 40, 60 and
        // 150 coins, 150 is taken. The break then leaves the earlier ones out.
        for (auto it = campaign.levels.rbegin(); it != campaign.levels.rend(); ++it) {
          if (mapOrder(it->map) == column.first && it->level == column.second) {
            after.push_back(it->coinsAfter);
            break;
          }
        }
      }
      // median would answer 0 for a level nobody reached, which would look like a real balance of
      // no coins.
      c.values.push_back(after.empty() ? NAN : median(after));
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const LevelRow& r) {
        return r.skill == skill && mapOrder(r.map) == column.first && r.level == column.second;
      });
      d.values.push_back(row == rows.end() ? NAN : row->deathsPerCampaign);
      s.values.push_back(row == rows.end() ? NAN : row->medianSeconds);
    }
    coins.series.push_back(c);
    deaths.series.push_back(d);
    seconds.series.push_back(s);
  }
  const fs::path out(options.outDir);
  // Stops at the first chart that fails, leaving its reason in `why`. The names carry no extension
  // here; the page refers to them as .png and .svg.
  return drawChart(coins, (out / "coins").string(), why) &&
         drawChart(deaths, (out / "deaths").string(), why) &&
         drawChart(seconds, (out / "seconds").string(), why);
}

}  // namespace

// Writes the whole report folder and answers false with a reason in `why` on failure. Files
// written before the failure stay. The order matters little to the reader of the page, but the
// rows must exist before the charts and findings that use them.
bool writeReport(const ReportOptions& options, const std::vector<Campaign>& campaigns,
                 const std::vector<std::pair<std::string, int>>& gunPrices, std::string& why) {
  std::error_code ec;
  // A folder that already exists is no error, so a report can be written over an earlier one.
  fs::create_directories(options.outDir, ec);
  if (ec) {
    why = fmt::format("{}: {}", options.outDir, ec.message());
    return false;
  }
  const std::vector<LevelRow> rows = levelRows(campaigns);
  if (!writeCharts(options, campaigns, rows, why)) return false;

  std::ofstream tsv(fs::path(options.outDir) / "results.tsv");
  // Skill and seed are followed by the 14 fields in the order readMachineLines expects. "level"
  // stands twice because the first column holds the word that opens each machine line, the second
  // the level's number, counted from 0.
  tsv << "skill\tseed\t"
      << "level\tmap\tlevel\twon\tseconds\tkills\theadShots\tcoinsBefore\tcoinsAfter\t"
      << "coinsSpent\tvideos\tgun\twanted\tunpaid\n";
  for (const Campaign& c : campaigns) {
    for (const LevelOutcome& o : c.levels) tsv << c.skill << '\t' << c.seed << '\t' << machineLine(o) << '\n';
  }

  std::ofstream html(fs::path(options.outDir) / "index.html");
  int finished = 0;
  for (const Campaign& c : campaigns) finished += c.finished;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gravefire economy report</title>\n"
       << "<style>body{font-family:sans-serif;margin:2em;max-width:1100px}table{border-collapse:collapse;"
       << "margin-bottom:1.5em}td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}"
       << "th{background:#eee}td:first-child{text-align:left}</style></head><body>\n"
       << "<h1>Gravefire economy report</h1>\n"
       << fmt::format(
              "<p>{} campaigns ({} for each of the skills {}), {} levels of each map, {} played to the "
              "end.</p>\n",
              campaigns.size(), options.campaigns, fmt::join(options.skills, ", "), options.levels, finished)
       << "<h2>Out of balance</h2>\n<ul>\n";
  for (const std::string& f : findings(campaigns, rows, gunPrices))
    html << "<li>" << escapeHtml(f) << "</li>\n";
  html << "</ul>\n<h2>Charts</h2>\n";
  for (const char* chart : {"coins", "deaths", "seconds"}) {
    html << fmt::format("<p><img src=\"{0}.png\" alt=\"{0}\"> <a href=\"{0}.svg\">SVG</a></p>\n", chart);
  }
  for (const std::string map : {"city", "desert"}) {
    bool any = false;
    // A map without rows, as when only the other was played, gets no heading or empty table.
    for (const LevelRow& r : rows) any = any || r.map == map;
    if (!any) continue;
    html
        << "<h2>" << (map == "city" ? "City" : "Desert") << " levels</h2>\n<table>\n"
        << "<tr><th>level</th><th>skill</th><th>attempts</th><th>win rate</th><th>median seconds</th>"
        << "<th>deaths per campaign</th><th>coins earned</th><th>coins spent</th><th>videos per campaign</th>"
        << "<th>gun in hand</th></tr>\n";
    // The rows' order carries over: all of the map's levels at one skill, then the same levels at
    // the next.
    for (const LevelRow& r : rows) {
      if (r.map != map) continue;
      html << fmt::format(
          "<tr><td>{}</td><td>{:g}</td><td>{}</td><td>{:.0f} %</td><td>{:.1f}</td><td>{:.2f}</td>"
          "<td>{:.0f}</td><td>{:.0f}</td><td>{:.2f}</td><td>{}</td></tr>\n",
          r.level + 1, r.skill, r.attempts, r.winRate() * 100, r.medianSeconds, r.deathsPerCampaign,
          r.medianCoinsEarned, r.medianCoinsSpent, r.videosPerCampaign, escapeHtml(r.gun));
    }
    html << "</table>\n";
  }
  html << "<p>Raw figures: <a href=\"results.tsv\">results.tsv</a>.</p>\n</body></html>\n";
  // A stream that failed to open or write stays in its failed state, so one test here covers the
  // output above.
  if (!html || !tsv) {
    why = fmt::format("{}: could not write the report", options.outDir);
    return false;
  }
  return true;
}

// Runs the campaigns and writes the report. Answers 2 when the campaigns cannot be started, 1 when
// the report cannot be written and 0 otherwise, even if some campaigns failed: these are only
// counted in the last message.
int runReport(const RunOptions& run, const ReportOptions& options) {
  // The children are this same program unless the options name another.
  const std::string self = options.program.empty() ? selfPath() : options.program;
  if (self.empty()) {
    std::cerr << "report: cannot find the running program to start campaigns\n";
    return 2;
  }
  std::error_code ec;
  const fs::path profiles = fs::path(options.outDir) / ".profiles";
  // Also creates the output folder itself, as the parent of the profiles.
  fs::create_directories(profiles, ec);
  if (ec) {
    std::cerr << "report: " << profiles.string() << ": " << ec.message() << '\n';
    return 2;
  }
  std::vector<Campaign> campaigns;
  // Runs parallel to `campaigns`: both grow together in the loop, so the same index later joins a
  // child's output to its campaign.
  std::vector<ChildRun> runs;
  for (double skill : options.skills) {
    for (int c = 0; c < options.campaigns; ++c) {
      Campaign campaign;
      campaign.skill = skill;
      // Seeds start again for each skill: with seed 7 and three campaigns every skill plays 7, 8
      // and 9, so the skills are compared on the same seeds.
      campaign.seed = run.seed + static_cast<uint64_t>(c);
      // Numbered across all skills, so no two children share a profile: two skills with three
      // campaigns use 0.db to 5.db. The size must be read before this campaign is added.
      const std::string profile = (profiles / fmt::format("{}.db", campaigns.size())).string();
      ChildRun child;
      // "--machine" asks for the tab-separated lines that readMachineLines picks out. The skill is
      // printed with as many digits as it takes to read back the same number.
      child.argv = {self,
                    "autoplay",
                    "--machine",
                    "--map",
                    options.map,
                    "--levels",
                    std::to_string(options.levels),
                    "--skill",
                    fmt::format("{}", skill),
                    "--seed",
                    std::to_string(campaign.seed),
                    "--profile",
                    profile};
      if (run.offline) child.argv.emplace_back("--offline");
      // Each setting gets an --ad of its own and stays one argument even with spaces in it.
      for (const std::string& ad : run.adSettings) {
        child.argv.emplace_back("--ad");
        child.argv.push_back(ad);
      }
      campaigns.push_back(campaign);
      runs.push_back(std::move(child));
    }
  }
  // The lower bound of 1 also covers sysconf answering -1 when the number of processors is
  // unknown.
  const int jobs =
      options.jobs > 0 ? options.jobs : std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  size_t done = 0;
  runChildren(runs, jobs, [&](const ChildRun&) {
    ++done;
    // The carriage return rewrites one line on a terminal; output sent to a file or pipe gets no
    // progress text.
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\rcampaigns %zu/%zu", done, runs.size());
  });
  if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
  // Comes after the children have run, since they use these profiles. Its error is ignored:
  // leftover files do not spoil the report.
  fs::remove_all(profiles, ec);
  int failed = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // A campaign that ended with a failure keeps the levels it printed until then, and they count
    // in the figures; only `finished` marks the difference.
    campaigns[i].levels = readMachineLines(runs[i].output);
    campaigns[i].finished = runs[i].exitCode == 0;
    failed += !campaigns[i].finished;
  }
  std::vector<std::pair<std::string, int>> gunPrices;
  // Prices are read only now, after the long run, so missing data costs a warning and not the
  // campaigns' results.
  try {
    for (const content::GunInfo& gun : content::loadLevelData(contentFolder(run)).guns) {
      gunPrices.emplace_back(gun.title, gun.price);
    }
  } catch (const std::exception& e) {
    std::cerr << "report: the guns' prices are unknown: " << e.what() << '\n';
  }
  std::string why;
  if (!writeReport(options, campaigns, gunPrices, why)) {
    std::cerr << "report: " << why << '\n';
    return 1;
  }
  std::cout << "report: " << campaigns.size() << " campaigns (" << failed << " stopped early) in "
            << (fs::path(options.outDir) / "index.html").string() << '\n';
  return 0;
}

}  // namespace app
