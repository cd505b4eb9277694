#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/run_options.h"
#include "platform/engine.h"

namespace menu_testing {

// A run of the game played through the automation driver, on a fresh profile in memory or on a profile
// file that a later run (a second start of the game) opens again.
class MenuScenario : public ::testing::Test {
 protected:
  std::unique_ptr<engine::World> world;
  std::unique_ptr<app::Driver> driver;

  MenuScenario() { start(); }

  // A new run of the game; with a path, on that profile file.
  void start(const std::filesystem::path& profile = {}) {
    driver.reset();
    world.reset();
    app::RunOptions options;
    options.inMemoryProfile = profile.empty();
    options.profilePath = profile.string();
    world = app::makeWorld(options);
    driver = std::make_unique<app::Driver>(*world);
  }

  // Runs a command that must succeed; answers its value.
  std::string run(std::string_view command) {
    const app::Answer answer = driver->execute(command);
    EXPECT_TRUE(answer.ok) << command << ": " << answer.text;
    return answer.text;
  }
  int number(std::string_view command) { return std::stoi(run(command)); }
  bool active(std::string_view path) { return run("active " + std::string(path)) == "1"; }
  std::string scene() { return run("scene"); }

  // The main menu scene on the profile as it stands, its first frame run.
  void openMenu() {
    run("load MainMenu");
    run("step 1");
  }
  // The first run's avatar panel applied as it stands, and its greeting over.
  void applyAvatar() {
    run("tap Canvas/AvatarPanel/ApplyButton");
    run("wait 2.1");
  }

  size_t logMark() const { return world->log().memory().total(); }
  bool logged(std::string_view text, size_t from = 0) const {
    for (const auto& line : world->log().memory().linesSince(from)) {
      if (line.text == text) return true;
    }
    return false;
  }
  size_t errorsSince(size_t from) const {
    size_t n = 0;
    for (const auto& line : world->log().memory().linesSince(from))
      n += line.level == engine::LogLevel::Error;
    return n;
  }
};

}  // namespace menu_testing
