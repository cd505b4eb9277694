/*
 * Runs the game without a player, either with a bot that can record its inputs or by feeding such
 * a recording back. runAutoplay stores the seed and run settings beside the inputs, and runReplay
 * builds its world from those values, so that both begin alike at scene 0. Results go to standard
 * output, while the progress bar and errors go to standard error. The returned numbers are meant
 * as exit codes.
 */
#include "app/autoplay.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include "app/driver.h"
#include "app/window_run.h"
#include "profile/keys.h"

namespace app {

namespace keys = profile::keys;

// The parser keeps references into `options` and writes to them while parsing, so the object must
// live until then. An option left out keeps the field's initial value. The returned subcommand
// pointers belong to `cli` and tell the caller which command was given.
BotCommands addBotCommands(CLI::App& cli, AutoplayOptions& options) {
  BotCommands commands;
  commands.autoplay = cli.add_subcommand("autoplay", "the bot plays the game headless");
  CLI::App& a = *commands.autoplay;
  a.add_option("--levels", options.bot.levels, "levels to play")->check(CLI::Range(1, 1000));
  a.add_option("--map", options.bot.map, "city, desert or both")
      ->check(CLI::IsMember({"city", "desert", "both"}));
  a.add_option("--skill", options.bot.skill, "0 (weak) to 1 (sharp)")->check(CLI::Range(0.0, 1.0));
  a.add_flag("--verbose", options.verbose, "print the game's log");
  a.add_option("--record", options.recordPath, "write every input and the seed to this file");
  a.add_flag("--machine", options.machineLines, "one tab-separated line per level");
  commands.replay = cli.add_subcommand("replay", "play a recorded run again headless");
  commands.replay->add_option("file", options.replayPath, "the recording")->required();
  commands.replay->add_flag("--verbose", options.verbose, "print the game's log");
  commands.replay->add_flag("--window", options.replayWindow, "show the replay in the game's window");
  return commands;
}

// Readers find the values by position: 14 columns counting the leading "level". A missing gun is
// written as "-", whereas the two comma-joined lists at the end may be empty. Half a second
// appears as 0.500.
std::string machineLine(const LevelOutcome& o) {
  return fmt::format("level\t{}\t{}\t{}\t{:.3f}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", o.map, o.level,
                     o.won ? 1 : 0, o.seconds, o.kills, o.headShots, o.coinsBefore, o.coinsAfter,
                     o.coinsSpent, o.videos, o.gun.empty() ? "-" : o.gun, fmt::join(o.wanted, ","),
                     fmt::join(o.unpaid, ","));
}

// Keys never written read 0, so the text has the same eleven lines in the same order and two runs
// can be compared line by line.
std::string profileSummary(engine::Prefs& prefs) {
  std::string out;
  for (std::string_view key : {keys::TotalCoins, keys::TotalBullets, keys::TotalRockets, keys::HealthPack,
                               keys::LevelNo, keys::LevelNoD, keys::CurrentLevel, keys::CurrentLevelD,
                               keys::TotalKills, keys::TotalDeath, keys::HeadShot}) {
    out += fmt::format("{} {}\n", key, prefs.getInt(key, 0));
  }
  return out;
}

namespace {

constexpr std::chrono::microseconds kFrame{16'667};

// A bar on standard error while it is a terminal: levels played of levels asked for.
void progress(int done, int total) {
  // Nothing is drawn into a file or pipe, which keeps carriage returns out of captured error
  // output.
  if (!isatty(STDERR_FILENO)) return;
  constexpr int kWidth = 30;
  // Whole-number division rounds down: 7 of 20 levels gives 210 / 20 = 10 marks and 20 spaces. A
  // total of 0 takes the full width, which avoids dividing by zero.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), done, total);
  // Each call redraws the same line, so the line break waits until the last level.
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::unique_ptr<engine::World> worldFor(const RunOptions& run, bool verbose) {
  auto world = makeWorld(run);
  // The game's log shares standard output with the result lines, so a verbose run mixes the two.
  if (verbose) world->log().addSink(std::make_unique<engine::ConsoleSink>(stdout));
  return world;
}

}  // namespace

int runAutoplay(const RunOptions& run, const AutoplayOptions& options) {
  auto world = worldFor(run, options.verbose);
  Driver driver(*world);
  Bot bot(*world, driver, options.bot, run.seed);
  Recording recording;
  recording.seed = run.seed;
  recording.offline = run.offline;
  recording.adSettings = run.adSettings;
  // The bot writes through this pointer while playing, so it must be set before play starts, and
  // `recording` has to stay in place until play returns.
  if (!options.recordPath.empty()) bot.recordInto(&recording.inputs);

  world->loadNow(0);
  int played = 0;
  progress(0, options.bot.levels);
  std::string why;
  const bool ok = bot.play(
      [&](const LevelOutcome& outcome) {
        // Flushed after each level, so a reader on a pipe sees results as they happen and they are
        // not lost if the run is stopped.
        std::cout << (options.machineLines ? machineLine(outcome) : outcome.line()) << '\n' << std::flush;
        progress(++played, options.bot.levels);
      },
      why);
  if (!ok) std::cerr << "autoplay: " << why << '\n';
  // Written even when play failed, so that a failed run can be replayed too. The end frame is
  // taken only now, after the last input.
  if (!options.recordPath.empty()) {
    recording.endFrame = world->time().frame();
    std::ofstream out(options.recordPath);
    recording.write(out);
    // A file that could not be opened is caught here as well, since a failed stream stays failed
    // through the writing.
    if (!out) {
      std::cerr << "autoplay: could not write the recording to " << options.recordPath << '\n';
      return 1;
    }
  }
  return ok ? 0 : 1;
}

int runReplay(const RunOptions& baseRun, const AutoplayOptions& options) {
  std::ifstream in(options.replayPath);
  if (!in) {
    std::cerr << "replay: cannot read " << options.replayPath << '\n';
    // 2 stands for a recording that can't be opened or understood, 1 for a replay that got no
    // window or had inputs refused.
    return 2;
  }
  std::string why;
  const auto recording = Recording::read(in, why);
  if (!recording) {
    std::cerr << "replay: " << options.replayPath << ": " << why << '\n';
    return 2;
  }
  // The recording's seed, offline state and ad settings replace those of the command line. The
  // other run options still come from `baseRun`.
  RunOptions run = baseRun;
  run.seed = recording->seed;
  run.offline = recording->offline;
  run.adSettings = recording->adSettings;
  auto world = worldFor(run, options.verbose);
  Driver driver(*world);
  std::unique_ptr<frontend::Window> window;
  if (options.replayWindow) {
    window = openGameWindow(*world, why);
    if (!window) {
      std::cerr << "replay: no window (" << why << ")\n";
      return 1;
    }
    // The same string later names the first refused input, so text left from opening the window
    // must not remain in it.
    why.clear();
  }
  world->loadNow(0);
  // The recorded frames keep their own length; the window only shows them at the game's pace.
  auto shown = [&window, next = std::chrono::steady_clock::now()]() mutable {
    window->drawFrame();
    // The deadline moves on from the previous one, not from the current time, so a slow frame is
    // made up for. If one takes 20 ms, the sleep returns at once and the next has about 13.3 ms
    // left.
    next += kFrame;
    std::this_thread::sleep_until(next);
    return window->pollEvents();
  };
  // Without a window replay gets an empty function, so no drawing or sleeping holds it back.
  const int refused =
      replay(*world, driver, *recording, why, window ? std::function<bool()>(shown) : nullptr);
  // Printed before refusals are judged, so the final state can be seen even when the replay counts
  // as failed.
  std::cout << profileSummary(world->prefs());
  if (refused > 0) {
    std::cerr << "replay: " << refused << " inputs were refused; the first at " << why << '\n';
    return 1;
  }
  return 0;
}

}  // namespace app
