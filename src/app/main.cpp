/*
 * Reads the command line, locks the player's profile and hands control to one mode: the command
 * driver, the bot, a replay, the economy report or the game itself. All modes share one
 * RunOptions. Naming "play" or no subcommand leads to the same last lines, which choose between
 * window and headless play. The code's own exit codes are 1 for a window that did not open, 2 for
 * an exception and 3 for a profile in use; otherwise the chosen mode decides.
 */
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/driver_window.h"
#include "app/report.h"
#include "app/window_run.h"

int main(int argc, char** argv) {
  CLI::App cli{"Gravefire: a first-person zombie shooter"};
  app::RunOptions options;
  // Called for the program and again for its subcommands, binding the same fields, so `--seed 5
  // play` and `play --seed 5` have the same effect.
  auto runOptions = [&options](CLI::App& on) {
    on.add_option("--profile", options.profilePath, "profile file (default: the user's data folder)");
    on.add_option("--seed", options.seed, "seed of the world's random generator");
    on.add_flag("--offline", options.offline, "the device has no internet");
    on.add_option("--ad", options.adSettings, "a simulated ad network's setting, e.g. --ad 'pelion fill 0'");
    on.add_option("--content", options.contentDir,
                  "game data folder (default: $GRAVEFIRE_CONTENT, else the built-in one)");
  };
  runOptions(cli);
  auto* play = cli.add_subcommand("play", "play the game (headless when there is no display)");
  auto* drive = cli.add_subcommand("drive", "automation driver: one command per line on standard input");
  app::AutoplayOptions autoplayOptions;
  const app::BotCommands bot = app::addBotCommands(cli, autoplayOptions);
  runOptions(*play);
  runOptions(*drive);
  bool driveWindow = false;
  drive->add_flag("--window", driveWindow, "with the window: screenshot, click, drag, key and look commands");
  runOptions(*bot.autoplay);
  runOptions(*bot.replay);
  app::ReportOptions reportOptions;
  CLI::App* report = app::addReportCommand(cli, reportOptions);
  runOptions(*report);
  cli.require_subcommand(0, 1);
  // Returns from main on a bad command line or --help, before a profile is locked or a world made.
  CLI11_PARSE(cli, argc, argv);

  try {
    // One game per profile, locked until the program ends (the store closes before). The report's
    // campaigns each lock a profile of their own.
    std::optional<engine::ProfileLock> lock;
    // The optional stands outside this block so that the lock outlives it, and ahead of the world
    // so that it is released after the world is gone.
    if (!report->parsed()) {
      const std::string profile = app::profileFile(options);
      lock.emplace(profile);
      if (lock->state() == engine::ProfileLock::State::InUse) {
        std::cerr << "error: the profile " << profile
                  << " is in use by another copy of the game; close that one first\n";
        return 3;
      }
      // Failing to lock is only worth a warning and the game goes on, unlike a profile held by
      // another copy.
      if (lock->state() == engine::ProfileLock::State::Unlocked) {
        std::cerr << "warning: cannot lock " << lock->lockPath() << " (" << lock->error()
                  << "); another copy of the game on the same profile would not be noticed\n";
      }
    }
    if (drive->parsed()) {
      auto world = app::makeWorld(options);
      app::Driver driver(*world);
      if (!driveWindow) {
        driver.serve(std::cin, std::cout);
        return 0;
      }
      std::string why;
      // Declared after the world and the driver, so the window is destroyed before both.
      auto window = app::openGameWindow(*world, why);
      if (!window) {
        std::cerr << "error: " << why << '\n';
        return 1;
      }
      // Must come before serving starts, or the first lines read could name window commands the
      // driver does not know yet.
      app::addWindowCommands(driver, *window);
      app::serveWithWindow(driver, *window, std::cin, std::cout);
      return 0;
    }
    if (bot.autoplay->parsed()) return app::runAutoplay(options, autoplayOptions);
    if (bot.replay->parsed()) return app::runReplay(options, autoplayOptions);
    if (report->parsed()) return app::runReport(options, reportOptions);
    (void)play;
    // Without a display the bot plays the same options headless.
    auto headless = [&] { return app::runAutoplay(options, autoplayOptions); };
    // The headless run is handed to runWindow as well as being called below when there is no
    // display.
    if (app::displayAvailable()) return app::runWindow(options, headless);
    std::cout << "No display: playing headless.\n";
    return headless();
  } catch (const std::exception& e) {
    // Broken game data stops the start: say which file, line and problem, and end with a failure code.
    std::cerr << "error: " << e.what() << '\n';
    return 2;
  }
}
