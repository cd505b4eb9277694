// The store's own log of sets as the next run finds it: left by a run that ended without closing the
// store, beside the file it was written for or beside another one put in its place, damaged or whole.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"
#include "support/profile_folder.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsOptions;

namespace {

std::vector<std::string> errors(Log& log) {
  std::vector<std::string> out;
  for (const auto& line : log.memory().lines()) {
    if (line.level == LogLevel::Error) out.push_back(line.text);
  }
  return out;
}

class PrefsJournalTest : public testing_support::ProfileFolderTest {
 protected:
  // Runs `sets` on the profile in a child that then ends at once, as a kill would end it: the store is
  // never closed, so its sets stay in its own log.
  void runWithoutClosing(const std::function<void(Prefs&)>& sets, PrefsOptions options = {}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log log;
      auto prefs = Prefs::open(path_, log, options);
      sets(*prefs);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  Log log_;
};

TEST_F(PrefsJournalTest, AKilledRunsSetsAreAppliedOnlyToTheFileTheyWereMadeOn) {
  struct Case {
    const char* name;
    const char* putInPlace;  // the file copied over the profile after the killed run; null: none
    int coins;
    int kills;
  };
  for (const Case& c :
       {Case{"the same file", nullptr, 300, 5}, Case{"an older copy of it", "older.db", 100, 0},
        Case{"another profile", "other.db", 7, 0}}) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    Prefs::open(path_, log_)->setInt("TotalCoins", 100);
    fs::copy_file(path_, dir_ / "older.db");
    Prefs::open((dir_ / "other.db").string(), log_)->setInt("TotalCoins", 7);
    runWithoutClosing([](Prefs& prefs) {
      prefs.setInt("TotalCoins", 300);
      prefs.setInt("TotalKills", 5);
    });
    ASSERT_GT(fs::file_size(logPath()), 0u);
    if (c.putInPlace) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
      fs::copy_file(dir_ / c.putInPlace, path_);
    }
    // Once opened, the file holds what it answers, and the log left beside it is never applied later.
    for (int run = 0; run < 2; ++run) {
      auto prefs = Prefs::open(path_, log_);
      EXPECT_EQ(prefs->getInt("TotalCoins"), c.coins) << "run " << run;
      EXPECT_EQ(prefs->getInt("TotalKills"), c.kills) << "run " << run;
    }
    EXPECT_FALSE(fs::exists(logPath()));
    EXPECT_EQ(errors(log_), std::vector<std::string>{});
  }
}

TEST_F(PrefsJournalTest, ABrokenLastRecordIsDroppedAndTheSetsBeforeItKept) {
  struct Case {
    const char* name;
    std::function<void(const std::string& log)> breakIt;
    bool saysSo;  // a kill cuts a write short; a record that fails its check is damage
  };
  const std::vector<Case> cases = {
      {"a byte of its value changed",
       [](const std::string& log) {
         std::FILE* f = std::fopen(log.c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fseek(f, -6, SEEK_END);
         const int byte = std::fgetc(f);
         std::fseek(f, -6, SEEK_END);
         std::fputc(byte ^ 0x10, f);
         std::fclose(f);
       },
       true},
      {"cut short", [](const std::string& log) { fs::resize_file(log, fs::file_size(log) - 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    log_.memory().clear();
    runWithoutClosing([](Prefs& prefs) {
      prefs.setInt("TotalCoins", 300);
      prefs.setString("Name", "Player1");
      prefs.deleteKey("TotalCoins");
      prefs.setFloat("sentivitySliderValue", 0.25f);
      prefs.setInt("LevelNo", 4);
    });
    c.breakIt(logPath());
    {
      auto prefs = Prefs::open(path_, log_);
      EXPECT_EQ(prefs->getInt("TotalCoins", -1), -1);
      EXPECT_EQ(prefs->getString("Name"), "Player1");
      EXPECT_EQ(prefs->getFloat("sentivitySliderValue"), 0.25f);
      EXPECT_EQ(prefs->getInt("LevelNo", -1), -1);
    }
    const auto lines = errors(log_);
    ASSERT_EQ(lines.size(), c.saysSo ? 1u : 0u) << ::testing::PrintToString(lines);
    if (c.saysSo) {
      // The run's first set started the log with a commit of its own, so three sets stood before.
      EXPECT_NE(lines[0].find("kept the 3 set(s) before it"), std::string::npos) << lines[0];
    }
    // The sets kept reached the file itself.
    auto prefs = Prefs::open(path_, log_);
    EXPECT_EQ(prefs->getString("Name"), "Player1");
    EXPECT_EQ(prefs->getFloat("sentivitySliderValue"), 0.25f);
    EXPECT_EQ(errors(log_).size(), lines.size());
  }
}

// Bytes this process has read from files so far.
std::uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// Another file in the log's place, however large, is judged by its start alone: it is not read whole,
// nothing of it is applied, and the profile opens with what it holds.
TEST_F(PrefsJournalTest, AnotherFileInTheLogsPlaceIsJudgedByItsStartAlone) {
  struct Case {
    const char* name;
    std::string start;
    bool saysSo;  // another state's log is what a kill between a commit and the log's restart leaves
  };
  for (const Case& c : {Case{"not a log", "PK\x03\x04 archive", true},
                        Case{"another state's log", std::string("GFS1\0\0\0\0", 8), false}}) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    log_.memory().clear();
    Prefs::open(path_, log_)->setInt("TotalCoins", 100);
    std::ofstream(logPath(), std::ios::binary) << c.start;
    constexpr std::uintmax_t kLarge = 256u << 20;
    fs::resize_file(logPath(), kLarge);
    const std::uint64_t before = bytesRead();
    EXPECT_EQ(Prefs::open(path_, log_)->getInt("TotalCoins"), 100);
    EXPECT_LT(bytesRead() - before, kLarge / 64);
    EXPECT_FALSE(fs::exists(logPath()));
    const auto lines = errors(log_);
    ASSERT_EQ(lines.size(), c.saysSo ? 1u : 0u) << ::testing::PrintToString(lines);
    if (c.saysSo) {
      EXPECT_NE(lines[0].find("is not a log of sets"), std::string::npos) << lines[0];
    }
  }
}

// Whatever brought the file up to date in between (a transaction, a quiet moment, a burst), every set
// before and after it is there after a kill.
TEST_F(PrefsJournalTest, SetsAroundAnUpdateOfTheFileAllOutliveAKill) {
  struct Case {
    const char* name;
    std::function<void(Prefs&)> between;
    const char* storedName;
    int lastReward;
    int burst;
  };
  const std::vector<Case> cases = {
      // It changes a key the own log holds an older set of.
      {"a transaction",
       [](Prefs& p) {
         p.transaction([&] {
           p.setString("Name", "Champion");
           p.setInt("LastReward", 2);
         });
       },
       "Champion", 2, 0},
      {"a checkpoint", [](Prefs& p) { p.checkpoint(); }, "Player1", 0, 0},
      {"a quiet moment", [](Prefs& p) { p.checkpointIfDue(); }, "Player1", 0, 0},
      {"a burst past the log's length",
       [](Prefs& p) {
         for (int i = 0; i < 40; ++i) p.setInt("Burst", i);
       },
       "Player1", 0, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    runWithoutClosing(
        [&](Prefs& prefs) {
          prefs.setInt("TotalCoins", 300);
          prefs.setString("Name", "Player1");
          c.between(prefs);
          prefs.setInt("TotalCoins", 301);
        },
        {.checkpointPages = 16, .quietCheckpointPages = 2});
    auto prefs = Prefs::open(path_, log_);
    EXPECT_EQ(prefs->getInt("TotalCoins"), 301);
    EXPECT_EQ(prefs->getString("Name"), c.storedName);
    EXPECT_EQ(prefs->getInt("LastReward"), c.lastReward);
    EXPECT_EQ(prefs->getInt("Burst"), c.burst);
  }
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

// Opening a profile, reading it and closing it leaves the file as it was, with nothing beside it: the own
// log starts with the first change, so a run that changes nothing waits for no disk.
TEST_F(PrefsJournalTest, ARunThatChangesNothingWritesNothing) {
  Prefs::open(path_, log_)->setInt("TotalCoins", 100);
  const auto bytes = [&] {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  {
    auto prefs = Prefs::open(path_, log_);
    EXPECT_EQ(prefs->getInt("TotalCoins"), 100);
    prefs->setInt("TotalCoins", 100);  // the stored value again
    prefs->checkpoint();
    prefs->checkpointIfDue();
    EXPECT_FALSE(fs::exists(logPath()));
  }
  EXPECT_EQ(bytes(), before);
  for (const char* suffix : {"-wal", "-shm", "-sets"}) EXPECT_FALSE(fs::exists(path_ + suffix)) << suffix;
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

// The disk refuses the own log (here a folder in its place): each set is then committed to the file.
TEST_F(PrefsJournalTest, WithoutItsOwnLogAStoreCommitsEachSetToTheFile) {
  fs::create_directory(logPath());
  runWithoutClosing([](Prefs& prefs) {
    prefs.setInt("TotalCoins", 300);
    prefs.setString("Name", "Player1");
  });
  auto prefs = Prefs::open(path_, log_);
  EXPECT_EQ(prefs->getInt("TotalCoins"), 300);
  EXPECT_EQ(prefs->getString("Name"), "Player1");
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

}  // namespace
