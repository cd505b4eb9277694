#pragma once

#include <string>

#include "app/bot.h"
#include "app/run_options.h"

namespace CLI {
class App;
}

namespace app {

// What `gravefire autoplay` and `gravefire replay` are told beyond the run's options.
struct AutoplayOptions {
  BotOptions bot;
  bool verbose = false;       // the game's log on standard output too
  std::string recordPath;     // autoplay: write every input and the seed here
  std::string replayPath;     // replay: the recording to play again
  bool replayWindow = false;  // replay: shown in the game's window, at the game's pace
  bool machineLines = false;  // one tab-separated line per level, for the economy report
};

// The `autoplay` and `replay` subcommands with their own options (the run's options are the caller's).
struct BotCommands {
  CLI::App* autoplay = nullptr;
  CLI::App* replay = nullptr;
};
BotCommands addBotCommands(CLI::App& cli, AutoplayOptions& options);

// Plays options.bot.levels levels headless and prints one summary line per level. Answers the exit code.
int runAutoplay(const RunOptions& run, const AutoplayOptions& options);
// Plays a recording again headless and prints the profile values it ends on. Answers the exit code.
int runReplay(const RunOptions& run, const AutoplayOptions& options);

// The profile values a run ends on that a replay must reproduce, one "key value" per line.
std::string profileSummary(engine::Prefs& prefs);

// The tab-separated form of a level's outcome: "level", map, level, won, seconds, kills, head shots, coins
// before, coins after, coins spent, videos, gun, supplies wanted and unpaid (each "bullets,rockets,health").
std::string machineLine(const LevelOutcome& outcome);

}  // namespace app
