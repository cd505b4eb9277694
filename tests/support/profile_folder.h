#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/engine/store/prefs_journal.h"

namespace testing_support {

// A test with a fresh folder of its own for a profile file (`path_`), removed with everything in it
// afterwards.
class ProfileFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gravefire-profile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "profile.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The store's own log of sets beside the profile file.
  std::string logPath() const { return engine::PrefsJournal::pathBeside(path_); }

  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace testing_support
