#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/run_options.h"
#include "level/level_controller.h"
#include "platform/engine.h"
#include "platform/shooter.h"
#include "zombies/npc_zombie_ai.h"

namespace level_testing {

// A world with every scene of the game and a fresh profile, played through the automation driver.
class LevelScenario : public ::testing::Test {
 protected:
  std::unique_ptr<engine::World> world;
  std::unique_ptr<app::Driver> driver;

  LevelScenario() { restart(); }
  // A new run of the game on a fresh profile, with the game's data or that of `contentDir`.
  void restart(const std::string& contentDir = "") {
    driver.reset();
    app::RunOptions options;
    options.inMemoryProfile = true;
    options.contentDir = contentDir;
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
  float real(std::string_view command) { return std::stof(run(command)); }

  // The city map (as the level selection leaves "mode") at `level`, loaded; no frame has run yet.
  void loadCity(int level = 0) {
    run("set int mode 1");
    run("set int CurrentLevel " + std::to_string(level));
    run("load 2");
  }
  void loadDesert(int level = 0) {
    run("set int mode 2");
    run("set int CurrentLevelD " + std::to_string(level));
    run("load 3");
  }

  // Lines of the log from `from` on (an index into the memory sink) that equal `text`.
  size_t logCount(std::string_view text, size_t from = 0) const {
    size_t n = 0;
    const auto& lines = world->log().memory().linesSince(from);
    for (const auto& line : lines) n += line.text == text ? 1 : 0;
    return n;
  }
  size_t logMark() const { return world->log().memory().total(); }
  size_t errorCount() const {
    size_t n = 0;
    for (const auto& line : world->log().memory().linesSince(0)) n += line.level == engine::LogLevel::Error;
    return n;
  }

  template <typename T>
  T& one() {
    T* found = world->findObjectOfType<T>();
    EXPECT_NE(found, nullptr) << T::kType;
    return *found;
  }
  std::string picture(std::string_view path) {
    engine::SceneObject* object = world->find(path);
    EXPECT_NE(object, nullptr) << path;
    auto* image = object ? object->get<engine::ui::Image>() : nullptr;
    return image ? image->picture : std::string();
  }
  // Kills `count` zombies one by one, each the first still hunting, with a head shot from close by; after
  // each the player steps out of the others' reach until the body is gone, so that it stands in no later
  // shot's way (not after the last).
  void headShotZombies(int count) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      NPC_Zombie_AI* zombie = nullptr;
      for (NPC_Zombie_AI* z : world->findObjectsOfType<NPC_Zombie_AI>())
        if (z->hasTarget && !zombie) zombie = z;
      ASSERT_NE(zombie, nullptr);
      const glm::vec3 at = zombie->transform().position();
      run(fmt::format("move {} {}", engine::formatFloat(at.x), engine::formatFloat(at.z + 4.f)));
      run("wait 0.35");
      run("aim " + zombie->object().path() + "/Mesh/Head");
      run("fire");
      run("step 6");
      EXPECT_FALSE(zombie->hasTarget);
      if (i + 1 == count) break;
      run("move 900 900");
      run("wait 6.6");
    }
  }
  shooter::Weapon& held() { return *one<shooter::ShooterManager>().currentWeapon(); }
  int store(int entry) { return one<shooter::AmmoStore>().count(entry); }
};

}  // namespace level_testing
