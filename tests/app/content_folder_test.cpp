#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/run_options.h"
#include "content/json_file.h"
#include "content/scenes.h"

namespace {

namespace fs = std::filesystem;

// A copy of the game's data in a folder of its own; GRAVEFIRE_CONTENT unset while a test runs.
class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gravefire_folder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(content::defaultContentDir(), dir_, fs::copy_options::recursive);
    unsetenv("GRAVEFIRE_CONTENT");
  }
  void TearDown() override {
    unsetenv("GRAVEFIRE_CONTENT");
    fs::remove_all(dir_);
  }
  // Breaks the copy's zombie kinds, so a world built from the copy stops with an error naming it.
  void breakZombies() { std::ofstream(dir_ / "data" / "zombies.json", std::ios::trunc) << "{"; }
  // The file a world built from `options` fails on; empty when it builds.
  std::string failingFile(const app::RunOptions& options) {
    try {
      app::makeWorld(options);
    } catch (const content::DataError& e) {
      return e.file();
    }
    return "";
  }

  fs::path dir_;
};

TEST_F(ContentFolderTest, TheOptionOrElseTheEnvironmentNamesTheDataFolder) {
  breakZombies();
  const std::string broken = (dir_ / "data" / "zombies.json").string();

  app::RunOptions options = app::inMemoryRun();
  EXPECT_EQ(failingFile(options), "");  // the built-in folder by default
  options.contentDir = dir_.string();
  EXPECT_EQ(failingFile(options), broken);

  setenv("GRAVEFIRE_CONTENT", dir_.c_str(), 1);
  EXPECT_EQ(failingFile(app::inMemoryRun()), broken);
  // The option wins over the environment.
  options.contentDir = content::defaultContentDir().string();
  EXPECT_EQ(failingFile(options), "");
}

TEST_F(ContentFolderTest, TheAdvertFileIsReadFromTheSameFolder) {
  std::ofstream(dir_ / "data" / "ads.json", std::ios::trunc) << "[]";
  app::RunOptions options = app::inMemoryRun();
  options.contentDir = dir_.string();
  auto world = app::makeWorld(options);
  world->load(0);
  world->step();
  EXPECT_TRUE(
      world->log().memory().contains((dir_ / "data" / "ads.json").string() +
                                     ":1: must hold one JSON object; the game goes on without adverts"));
}

TEST_F(ContentFolderTest, AFolderThatIsNotThereStopsTheStartByName) {
  app::RunOptions options = app::inMemoryRun();
  options.contentDir = (dir_ / "missing").string();
  try {
    app::makeWorld(options);
    FAIL() << "a missing data folder was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "the game data folder " + (dir_ / "missing").string() + " is not a folder");
  }
}

}  // namespace
