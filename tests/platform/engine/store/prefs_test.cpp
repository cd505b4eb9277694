/*
 * Drives a Prefs store through its public calls, in memory and on SQLite files in a test's folder,
 * and checks its answers, its counters and its log lines. The usual path is to write through one
 * store, let it close at the end of a block or by reset(), then open a second one on the same
 * path_ to see what reached the disk. Stores opened by the fixture share log_, so a test that
 * counts errors clears it between steps. Small helpers bring about the hard conditions: a raw
 * SQLite connection, a lock held by a child process, a limit on file size, and a child without
 * root's rights. They undo their effect when they go out of scope, which makes the order of
 * declarations part of several tests.
 */
#include "platform/engine/store/prefs.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "platform/engine/core/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs_db.h"
#include "support/profile_folder.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsOptions;

namespace {

// Floats are compared by their bits where the sign of zero matters: -0.0f == 0.0f is true, but
// their patterns are 0x80000000 and 0.
std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Answers texts rather than a count, so a comparison with an empty vector prints the unexpected
// messages when it fails.
std::vector<std::string> errors(Log& log) {
  std::vector<std::string> out;
  for (const auto& line : log.memory().lines()) {
    if (line.level == LogLevel::Error) out.push_back(line.text);
  }
  return out;
}

// The level must match exactly, while `part` may stand anywhere in the line. Lines stay in the log
// until it is cleared, so an earlier step's message also counts.
bool logged(Log& log, LogLevel level, std::string_view part) {
  for (const auto& line : log.memory().lines()) {
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// A file that is missing or cannot be opened reads as an empty string, so two absent files compare
// equal.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what was there. The stream closes on return, so the next step finds the bytes in the
// file.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The error_code overload keeps a missing file from throwing: a log that does not exist yet counts
// as 0 bytes.
std::uintmax_t sizeOr0(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// A plain SQLite connection beside the store, for what the game never does: damage, lock, inspect.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  // A copy would close the same connection a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  // Runs the statements of `sql` in turn, stops at the first that fails and answers its SQLite
  // result code.
  int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  // The first column of the first row, or -1.
  long long integer(const std::string& sql) {
    // Stays null when the statement cannot be prepared; sqlite3_finalize accepts null, so success
    // and failure share one way out.
    sqlite3_stmt* stmt = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives the tests a store on path_ that reports to log_. A test that needs another file assigns
// path_ before it calls open().
class PrefsFileTest : public testing_support::ProfileFolderTest {
 protected:
  std::unique_ptr<Prefs> open(PrefsOptions options = {}) { return Prefs::open(path_, log_, options); }
  // Looks in dir_ itself and not in its subfolders, so a test that puts its profile deeper has to
  // list that folder on its own. Journals moved aside with the same prefix are included.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with("profile.db.corrupt-")) out.push_back(entry.path());
    }
    return out;
  }

  // Declared in the fixture so that it outlives the stores held by the test bodies, which still
  // write to it while they close.
  Log log_;
};

// What a key answers to each reader, each asked with a default of its own.
struct Answers {
  int i;
  float f;
  std::string s;
};
// None of the cases below writes 7, 7.5 or "seven", so a reader that fell back to its default
// cannot be mistaken for one that found a value, nor for one that answered a plain zero or empty
// text.
constexpr int kIntDef = 7;
constexpr float kFloatDef = 7.5f;
const char* const kTextDef = "seven";

// `write` acts on the key "k" of a store where it was never set; `expected` is what the three
// readers must then answer for that key.
struct KindCase {
  const char* name;
  std::function<void(Prefs&)> write;
  Answers expected;
};

// A value is visible to the reader of its own kind alone: after setFloat("k", 1.0f), getInt
// answers its default 7 and not 1. The list is static and outlives the first call, so the lambda
// for "not a number" copies the local `nan` instead of referring to it.
const std::vector<KindCase>& kindCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static const std::vector<KindCase> cases = {
      {"never written", [](Prefs&) {}, {kIntDef, kFloatDef, kTextDef}},
      {"integer", [](Prefs& p) { p.setInt("k", 42); }, {42, kFloatDef, kTextDef}},
      {"integer zero", [](Prefs& p) { p.setInt("k", 0); }, {0, kFloatDef, kTextDef}},
      {"integer min",
       [](Prefs& p) { p.setInt("k", std::numeric_limits<int>::min()); },
       {std::numeric_limits<int>::min(), kFloatDef, kTextDef}},
      {"integer max",
       [](Prefs& p) { p.setInt("k", std::numeric_limits<int>::max()); },
       {std::numeric_limits<int>::max(), kFloatDef, kTextDef}},
      {"float", [](Prefs& p) { p.setFloat("k", 0.1f); }, {kIntDef, 0.1f, kTextDef}},
      {"whole float stays a float", [](Prefs& p) { p.setFloat("k", 1.0f); }, {kIntDef, 1.0f, kTextDef}},
      {"negative zero", [](Prefs& p) { p.setFloat("k", -0.0f); }, {kIntDef, -0.0f, kTextDef}},
      {"smallest subnormal",
       [](Prefs& p) { p.setFloat("k", std::numeric_limits<float>::denorm_min()); },
       {kIntDef, std::numeric_limits<float>::denorm_min(), kTextDef}},
      {"largest float",
       [](Prefs& p) { p.setFloat("k", std::numeric_limits<float>::max()); },
       {kIntDef, std::numeric_limits<float>::max(), kTextDef}},
      {"infinity",
       [](Prefs& p) { p.setFloat("k", -std::numeric_limits<float>::infinity()); },
       {kIntDef, -std::numeric_limits<float>::infinity(), kTextDef}},
      {"not a number", [nan](Prefs& p) { p.setFloat("k", nan); }, {kIntDef, nan, kTextDef}},
      {"text", [](Prefs& p) { p.setString("k", "Player1"); }, {kIntDef, kFloatDef, "Player1"}},
      {"empty text is a value", [](Prefs& p) { p.setString("k", ""); }, {kIntDef, kFloatDef, ""}},
      {"text with a zero byte",
       [](Prefs& p) { p.setString("k", std::string_view("a\0b", 3)); },
       {kIntDef, kFloatDef, std::string("a\0b", 3)}},
      {"later integer replaces",
       [](Prefs& p) {
         p.setInt("k", 1);
         p.setInt("k", 2);
       },
       {2, kFloatDef, kTextDef}},
      {"float replaces integer",
       [](Prefs& p) {
         // The older integer must be gone and not merely hidden: getInt answers 7 here, not 5.
         p.setInt("k", 5);
         p.setFloat("k", 2.5f);
       },
       {kIntDef, 2.5f, kTextDef}},
      {"text replaces float",
       [](Prefs& p) {
         p.setFloat("k", 2.5f);
         p.setString("k", "x");
       },
       {kIntDef, kFloatDef, "x"}},
      {"integer replaces text",
       [](Prefs& p) {
         // Two traps in one: the text "5" must not be read as a number, and the 0 that replaces it
         // is a stored value, so getInt answers 0 and not 7.
         p.setString("k", "5");
         p.setInt("k", 0);
       },
       {0, kFloatDef, kTextDef}},
      {"deleted",
       [](Prefs& p) {
         p.setInt("k", 5);
         p.deleteKey("k");
       },
       {kIntDef, kFloatDef, kTextDef}},
      {"set again after delete",
       [](Prefs& p) {
         // The key comes back under another kind. The float from before the delete must not return
         // with it, so getFloat answers 7.5 and not 1.5.
         p.setFloat("k", 1.5f);
         p.deleteKey("k");
         p.setString("k", "back");
       },
       {kIntDef, kFloatDef, "back"}},
  };
  return cases;
}

void expectAnswers(const Prefs& prefs, const Answers& expected) {
  EXPECT_EQ(prefs.getInt("k", kIntDef), expected.i);
  const float f = prefs.getFloat("k", kFloatDef);
  // NaN is unequal even to itself and its bit pattern may vary, so it is enough that a NaN comes
  // back. Other floats must match bit for bit.
  if (std::isnan(expected.f)) {
    EXPECT_TRUE(std::isnan(f)) << f;
  } else {
    EXPECT_EQ(bits(f), bits(expected.f)) << f << " vs " << expected.f;
  }
  EXPECT_EQ(prefs.getString("k", kTextDef), expected.s);
}

// A store built from a log alone has no file behind it. A default belongs to the one call that
// passes it: "TotalCoins" answers 0, then 500, and neither is stored.
TEST(PrefsTest, ReadersWithoutDefaultGetZeroAndEmpty) {
  Log log;
  Prefs prefs(log);
  EXPECT_EQ(prefs.getInt("TotalCoins"), 0);
  EXPECT_EQ(bits(prefs.getFloat("sentivitySliderValue")), bits(0.f));
  EXPECT_EQ(prefs.getString("Name"), "");
  EXPECT_EQ(prefs.getInt("TotalCoins", 500), 500);
  EXPECT_EQ(prefs.getString("Name", "Player"), "Player");
}

// The cases share the key "k", so each gets a new store; otherwise "never written" and the
// replacements would depend on the order of the list.
TEST(PrefsTest, EachReaderSeesOnlyItsOwnKindInMemory) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    Log log;
    Prefs prefs(log);
    c.write(prefs);
    expectAnswers(prefs, c.expected);
  }
}

// Runs the same cases twice per file: once against the store that wrote the value, then against
// one that had to load it, which shows that the kind is saved along with the value.
TEST_F(PrefsFileTest, EachReaderSeesOnlyItsOwnKindOnDiskAndAfterReopening) {
  int n = 0;
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    // A file per case (case0.db, case1.db and so on) keeps the "k" of one case from being loaded
    // by the next.
    path_ = (dir_ / ("case" + std::to_string(n++) + ".db")).string();
    {
      auto prefs = open();
      c.write(*prefs);
      expectAnswers(*prefs, c.expected);
    }
    auto reopened = open();
    expectAnswers(*reopened, c.expected);
  }
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

TEST_F(PrefsFileTest, KeepsEveryKeyAcrossAReopen) {
  // Keys must be kept byte for byte: two that differ in case, an empty one, one that would break
  // SQL built by pasting text, one that looks like a parameter, one beyond ASCII. The last has its
  // length given, 4 + 1 + 4 = 9, since a plain literal would end at the zero byte.
  const std::vector<std::string> oddKeys = {"lastReward",
                                            "LastReward",
                                            "",
                                            "with space",
                                            "'); DROP TABLE prefs; --",
                                            "?1",
                                            "Имя",
                                            std::string("zero\0byte", 9)};
  {
    auto prefs = open();
    // The values cover a range of their own: int0 is -7 and int299 is 298993, text0 is empty and
    // text299 has 299 characters, and most of the thirds have no exact binary form.
    for (int i = 0; i < 300; ++i) {
      prefs->setInt("int" + std::to_string(i), i * 1000 - 7);
      prefs->setFloat("float" + std::to_string(i), static_cast<float>(i) / 3.f);
      prefs->setString("text" + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
    }
    // Counting from 1 keeps these values apart from the reader's plain 0 and from the default -1
    // used below to reveal a missing key.
    for (size_t i = 0; i < oddKeys.size(); ++i) prefs->setInt(oddKeys[i], static_cast<int>(i) + 1);
    prefs->deleteKey("int5");
  }
  auto prefs = open();
  for (int i = 0; i < 300; ++i) {
    // int5 was deleted before the store closed and is checked on its own after the loop.
    if (i != 5) {
      EXPECT_EQ(prefs->getInt("int" + std::to_string(i), -1), i * 1000 - 7);
    }
    EXPECT_EQ(bits(prefs->getFloat("float" + std::to_string(i), -1.f)), bits(static_cast<float>(i) / 3.f));
    EXPECT_EQ(prefs->getString("text" + std::to_string(i), "?"), std::string(static_cast<size_t>(i), 'x'));
  }
  EXPECT_EQ(prefs->getInt("int5", -1), -1);
  for (size_t i = 0; i < oddKeys.size(); ++i)
    EXPECT_EQ(prefs->getInt(oddKeys[i], -1), static_cast<int>(i) + 1);
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

// Asks after the delete and again after a reopen, with defaults other than 0 and empty text, so a
// key left behind as a zero or an empty row would show.
TEST_F(PrefsFileTest, DeleteMakesTheKeyReadAsEachCallersDefaultForGood) {
  {
    auto prefs = open();
    prefs->setInt("LastReward_2", 3);
    prefs->setString("LastRewardTime_2", "2024-01-01T10:00:00.0000000");
    prefs->deleteKey("LastReward_2");
    prefs->deleteKey("LastRewardTime_2");
    EXPECT_EQ(prefs->getInt("LastReward_2", 9), 9);
    EXPECT_EQ(prefs->getString("LastRewardTime_2", "none"), "none");
  }
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("LastReward_2", 9), 9);
  EXPECT_EQ(prefs->getString("LastRewardTime_2", "none"), "none");
  // Neither key exists by now, one deleted in the run before and one never set, so deleting them
  // must not count as a commit.
  const auto before = prefs->writesCommitted();
  prefs->deleteKey("LastReward_2");
  prefs->deleteKey("NeverWritten");
  EXPECT_EQ(prefs->writesCommitted(), before);
}

// Checks the rule from two sides: the commit counter must stand still and the log of sets must not
// grow by a byte.
TEST_F(PrefsFileTest, SettingTheStoredValueAgainWritesNothing) {
  // Where a set is saved: the store's own log of sets.
  const std::string sets = logPath();
  {
    auto prefs = open();
    prefs->setInt("TotalCoins", 700);
    prefs->setFloat("sentivitySliderValue", 0.35f);
    prefs->setString("Name", "Player1");
    ASSERT_EQ(prefs->writesCommitted(), 3u);
    // Asserted to be above 0, or the later comparison of sizes could pass with no log there at
    // all.
    const auto setsSize = sizeOr0(sets);
    ASSERT_GT(setsSize, 0u);

    prefs->setInt("TotalCoins", 700);
    prefs->setFloat("sentivitySliderValue", 0.35f);
    prefs->setString("Name", "Player1");
    prefs->deleteKey("NeverWritten");
    EXPECT_EQ(prefs->writesCommitted(), 3u);
    EXPECT_EQ(sizeOr0(sets), setsSize);

    // Same number, other kind or other bits: a real change.
    prefs->setFloat("TotalCoins", 700.f);
    // Two real changes, one of kind and one of sign, take the count from 3 to 5.
    prefs->setFloat("sentivitySliderValue", -0.35f);
    EXPECT_EQ(prefs->writesCommitted(), 5u);
    EXPECT_GT(sizeOr0(sets), setsSize);
  }
  // What was loaded from the file counts as stored too.
  auto prefs = open();
  // A store counts its own commits from 0. The file holds 700 as a float, so this set repeats what
  // was loaded; below, 0.35f differs from the stored -0.35f and is the one commit.
  prefs->setFloat("TotalCoins", 700.f);
  prefs->setString("Name", "Player1");
  EXPECT_EQ(prefs->writesCommitted(), 0u);
  prefs->setFloat("sentivitySliderValue", 0.35f);
  EXPECT_EQ(prefs->writesCommitted(), 1u);
}

struct BadFile {
  const char* name;
  // Writes the file at the path (a valid profile may already be there).
  std::function<void(const std::string& path)> make;
};

// For each kind of damage the store must report a single error that names both the profile and the
// place it was moved to, keep the old bytes there unchanged, and start a profile that saves and
// reopens without complaint.
TEST_F(PrefsFileTest, UnreadableFileIsMovedAsideAndAFreshProfileStarts) {
  const std::vector<BadFile> cases = {
      {"garbage", [](const std::string& p) { writeFile(p, std::string(20000, '\x5a') + "not a profile"); }},
      {"garbage with its journals",
       [](const std::string& p) {
         // The first 15 characters are those of a real SQLite header, but the 16th must be a zero
         // byte and is a space here.
         writeFile(p, "SQLite format 3 but not really" + std::string(5000, '\x01'));
         writeFile(p + "-wal", std::string(4000, '\x02'));
         writeFile(p + "-shm", std::string(32768, '\x03'));
         writeFile(p + "-journal", std::string(512, '\x04'));
       }},
      {"damaged pages",
       [this](const std::string& p) {
         {
           auto prefs = Prefs::open(p, log_);
           // 400 values of 100 bytes come to about 40,000 bytes, well over the three blocks of
           // 4096 that the damage below needs.
           for (int i = 0; i < 400; ++i) prefs->setString("k" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = readFile(p);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287. The first 4096 stay whole, so the file still carries a
         // valid SQLite header and the damage lies behind it.
         std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\xff');
         writeFile(p, bytes);
       }},
      {"a database of something else",
       [](const std::string& p) {
         // A sound SQLite file whose `prefs` table has other columns: here the store has to notice
         // the wrong table, as the file itself is not corrupt.
         RawDb db(p);
         db.exec("CREATE TABLE prefs (name TEXT, score INTEGER); INSERT INTO prefs VALUES ('x', 1);");
       }},
  };
  int n = 0;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own but the same file name, so the files moved aside keep the
    // prefix searched for below and cannot be confused with another case's.
    path_ = (dir_ / ("case" + std::to_string(n++)) / "profile.db").string();
    fs::create_directories(fs::path(path_).parent_path());
    c.make(path_);
    // Both must be read before open(), which moves the files. Where a case leaves no -wal, the
    // text is empty.
    const std::string original = readFile(path_);
    const std::string originalWal = readFile(path_ + "-wal");
    // The "damaged pages" case has used log_ for a store of its own; from here the errors are
    // those of the open under test.
    log_.memory().clear();

    {
      auto prefs = open();
      const auto errs = errors(log_);
      ASSERT_EQ(errs.size(), 1u) << ::testing::PrintToString(errs);
      std::vector<fs::path> aside;
      for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
        const std::string name = e.path().filename().string();
        // Journals moved along carry the same prefix, so they are left out to find the one main
        // file.
        if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-journal")) {
          aside.push_back(e.path());
        }
      }
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(errs[0].find(path_), std::string::npos) << errs[0];
      EXPECT_NE(errs[0].find(aside[0].string()), std::string::npos) << errs[0];
      EXPECT_TRUE(readFile(aside[0]) == original);  // (not EXPECT_EQ: it would print the whole file)
      EXPECT_TRUE(readFile(aside[0].string() + "-wal") == originalWal);
      // (SQLite itself deals with a hot journal at the first read, so only its absence here is certain.)
      EXPECT_FALSE(fs::exists(path_ + "-journal"));
      EXPECT_EQ(prefs->getInt("k0", -1), -1);
      // The replacement must be a working file and not just values in memory: nothing may be left
      // waiting after the set.
      prefs->setInt("TotalCoins", 250);
      EXPECT_EQ(prefs->pendingWrites(), 0u);
    }
    log_.memory().clear();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("TotalCoins"), 250);
    EXPECT_EQ(errors(log_), std::vector<std::string>{});
  }
}

// SQLite takes a file of zero bytes for a new database, so the store must fill it without an error
// and without moving it aside.
TEST_F(PrefsFileTest, EmptyFileIsAnEmptyProfileNotADamagedOne) {
  writeFile(path_, "");
  {
    auto prefs = open();
    prefs->setInt("acceptPrivacy", 1);
  }
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("acceptPrivacy"), 1);
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
  EXPECT_TRUE(asideFiles().empty());
}

// A bad row costs its own value and one error line that quotes its key. The rest of the profile
// loads, and the file stays where it is.
TEST_F(PrefsFileTest, RowsThatHoldNoValueOfTheirKindAreSkippedWithAnError) {
  { open()->setInt("fine", 3); }
  {
    RawDb db(path_);
    // The second column is the kind: 0 integer, 1 float, 2 text. So 5000000000 is beyond the int
    // limit of 2147483647, 'ten' is text under the integer kind, 9 is no known kind, and x'00' is
    // a blob under the float kind.
    ASSERT_EQ(db.exec("INSERT INTO prefs VALUES ('huge', 0, 5000000000), ('wordy', 0, 'ten'), "
                      "('strange', 9, 1), ('floaty', 1, x'00')"),
              SQLITE_OK);
  }
  {
    auto prefs = open();
    for (const char* key : {"huge", "wordy", "strange", "floaty"}) {
      EXPECT_TRUE(logged(log_, LogLevel::Error, std::string("\"") + key + "\"")) << key;
      EXPECT_EQ(prefs->getInt(key, -1), -1) << key;
      EXPECT_EQ(bits(prefs->getFloat(key, -1.f)), bits(-1.f)) << key;
    }
    EXPECT_EQ(prefs->getInt("fine"), 3);
    EXPECT_TRUE(asideFiles().empty());
    // A set replaces the bad row like any other value.
    prefs->setInt("huge", 1);
  }
  log_.memory().clear();
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("huge"), 1);
  // Four bad rows less the replaced "huge" leave three. Skipping a row does not remove it from the
  // file, so it is reported at each open.
  EXPECT_EQ(errors(log_).size(), 3u);
}

// Another program (a tool, or a copy of the game started without the profile lock) holds the file
// locked for `holdMs` from the moment this returns.
class ForeignLock {
 public:
  // The child takes the lock and sends one byte through the pipe; the parent waits for that byte,
  // so the lock is in place when the constructor returns. If the pipe, the fork or the lock fails,
  // held() stays false, and tests assert it before they go on.
  ForeignLock(const std::string& path, int holdMs) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The connection is opened after the fork because SQLite connections must not be carried
      // from one process into another.
      RawDb db(path);
      const char ok = db.exec("BEGIN EXCLUSIVE") == SQLITE_OK && db.exec("SELECT * FROM prefs") == SQLITE_OK;
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      db.exec("COMMIT");
      // _exit leaves without the cleanup inherited from the parent, such as the fixture's
      // destructor.
      _exit(0);
    }
    // With the parent's own writing end still open, the read below would wait forever if the child
    // died before it sent its byte; once closed, the read ends with 0 bytes.
    close(ready[1]);
    char ok = 0;
    held_ = read(ready[0], &ok, 1) == 1 && ok;
    close(ready[0]);
  }
  // Waits until the child has ended, so leaving the scope can take the rest of the hold time. A
  // store declared after the lock is destroyed before it, and so closes while the file is still
  // locked.
  ~ForeignLock() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  bool held() const { return held_; }

 private:
  // Stays -1 when no child was started, and the destructor then waits for nobody.
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(PrefsFileTest, AFileLockedByAnotherProgramIsSavedOnceItLetsGo) {
  { open()->setInt("TotalCoins", 100); }
  {
    // 300 ms is shorter than the second the store waits at its start, so this open succeeds
    // without an error.
    ForeignLock other(path_, 300);
    ASSERT_TRUE(other.held());
    // At the start the store waits a moment for the other program: here long enough.
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("TotalCoins"), 100);
    EXPECT_EQ(errors(log_), std::vector<std::string>{});
  }
  {
    // 2500 ms outlasts that wait, so this store opens without its file. It is destroyed before
    // `other`, and its two sets have to be saved by the close, during the lock's remaining time.
    ForeignLock other(path_, 2500);
    ASSERT_TRUE(other.held());
    auto prefs = open();  // waits a second, then plays on from memory
    EXPECT_TRUE(logged(log_, LogLevel::Error, "cannot open")) << ::testing::PrintToString(errors(log_));
    const auto start = std::chrono::steady_clock::now();
    prefs->setInt("TotalCoins", 300);
    prefs->setInt("TotalBullets", 50);
    // In play a locked file is tried again without waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Both sets are answered from memory and counted as waiting; neither is dropped because the
    // file was busy.
    EXPECT_EQ(prefs->pendingWrites(), 2u);
    EXPECT_EQ(errors(log_).size(), 1u);  // one line per run of failures
    // Closing waits for the other program (it lets go about 1.5 s from now).
  }
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("TotalCoins"), 300);
  EXPECT_EQ(reopened->getInt("TotalBullets"), 50);
}

TEST_F(PrefsFileTest, ClosingGivesUpOnALockedFileAfterItsWaitAndSaysWhatIsLost) {
  { open()->setInt("TotalCoins", 100); }
  // Held for 2000 ms: about a second passes in open() and 100 ms in the close, so the store gives
  // up while the lock is still there. Declared outside the block, the lock also outlives the
  // store.
  ForeignLock other(path_, 2000);
  ASSERT_TRUE(other.held());
  {
    auto prefs = open({.closeWait = std::chrono::milliseconds(100)});
    prefs->setInt("TotalCoins", 300);
    prefs->setInt("TotalKills", 4);
  }
  EXPECT_TRUE(logged(log_, LogLevel::Error, "2 change(s) could not be saved"))
      << ::testing::PrintToString(errors(log_));
}

// Once the file is lost, the values already saved to it count as unsaved again, because memory
// then holds the last copy.
TEST_F(PrefsFileTest, ProfileWhoseFolderDisappearsIsWrittenAgainInFull) {
  const fs::path folder = dir_ / "gravefire";
  path_ = (folder / "profile.db").string();
  // An interval of 0 makes the store look for its file at the next set, without the test having to
  // wait.
  auto prefs = open({.fileCheckInterval = std::chrono::milliseconds(0)});
  prefs->setInt("TotalCoins", 1200);
  prefs->setString("Name", "Player1");
  prefs->setFloat("sentivitySliderValue", 0.5f);

  fs::remove_all(folder);
  writeFile(folder, "a file where the folder was");  // nor can the folder be made again for now
  prefs->setInt("TotalKills", 9);
  EXPECT_TRUE(logged(log_, LogLevel::Error, "was moved or deleted"));
  EXPECT_TRUE(logged(log_, LogLevel::Error, "\"TotalKills\""));
  EXPECT_EQ(prefs->getInt("TotalKills"), 9);
  EXPECT_EQ(prefs->getInt("TotalCoins"), 1200);
  // The three values saved before the folder vanished plus the new "TotalKills".
  EXPECT_EQ(prefs->pendingWrites(), 4u);

  fs::remove(folder);
  // With the way free again, one more set is enough to make the folder and write all five values.
  prefs->setInt("TotalDeath", 1);
  EXPECT_EQ(prefs->pendingWrites(), 0u);
  prefs.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->getInt("TotalCoins"), 1200);
  EXPECT_EQ(reopened->getString("Name"), "Player1");
  EXPECT_EQ(reopened->getFloat("sentivitySliderValue"), 0.5f);
  EXPECT_EQ(reopened->getInt("TotalKills"), 9);
  EXPECT_EQ(reopened->getInt("TotalDeath"), 1);
}

TEST_F(PrefsFileTest, ProfileDeletedBetweenChecksIsWrittenAgainWhenTheStoreCloses) {
  // With an hour between checks, none falls due during the test, so the loss must be noticed by
  // the close.
  auto prefs = open({.fileCheckInterval = std::chrono::hours(1)});
  prefs->setInt("LevelNo", 3);
  // On Linux a deleted file stays usable through handles already open, which is why the next set
  // can succeed and yet leave nothing at the path.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
  prefs->setInt("CurrentLevel", 2);  // lands in the deleted file: not looked for again yet
  prefs.reset();
  EXPECT_TRUE(logged(log_, LogLevel::Error, "was moved or deleted"));
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("LevelNo"), 3);
  EXPECT_EQ(reopened->getInt("CurrentLevel"), 2);
}

// The saved profile is first moved out of reach, so the run starts without knowing its values and
// makes changes blindly. The merge has to load the old values without letting them overwrite those
// changes.
TEST_F(PrefsFileTest, ProfileThatCannotBeOpenedYetIsReadAndMergedOnceItCan) {
  {
    auto prefs = open();
    prefs->setInt("TotalCoins", 800);
    prefs->setInt("LevelNo", 4);
  }
  const fs::path real = dir_ / "real";
  const fs::path folder = dir_ / "gravefire";
  fs::create_directories(real);
  fs::rename(path_, real / "profile.db");
  writeFile(folder, "blocks the folder");
  // The folder part of this path is a plain file for now, so the profile can be neither opened nor
  // created.
  path_ = (folder / "profile.db").string();

  auto prefs = open();
  EXPECT_TRUE(logged(log_, LogLevel::Error, "cannot open"));
  prefs->setInt("LevelNo", 5);
  prefs->deleteKey("TotalCoins");
  EXPECT_EQ(prefs->getInt("LevelNo"), 5);

  // The player's file becomes reachable: what it holds comes back, this run's changes win.
  fs::remove(folder);
  fs::rename(real, folder);
  // This set is what makes the store try the file again. The file still says LevelNo 4 and
  // TotalCoins 800 at that moment.
  prefs->setInt("Avatar", 2);
  EXPECT_EQ(prefs->pendingWrites(), 0u);
  EXPECT_EQ(prefs->getInt("LevelNo"), 5);
  // The key was deleted while the store did not have it in memory, so the delete itself must be
  // remembered or the 800 from the file would come back.
  EXPECT_EQ(prefs->getInt("TotalCoins", -1), -1);
  prefs.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("LevelNo"), 5);
  EXPECT_EQ(reopened->getInt("TotalCoins", -1), -1);
  EXPECT_EQ(reopened->getInt("Avatar"), 2);
}

}  // namespace

namespace {

// A type of its own, so that no other exception can satisfy the checks for it.
struct Thrown {};

// A transaction's changes, each read inside it and after it, in memory and on a file.
void checkTransaction(Prefs& prefs) {
  // Expects a store without these keys. On a file it makes four commits, which a caller below
  // relies on: these three sets and the first transaction.
  prefs.setInt("TotalCoins", 100);
  prefs.setInt("Streak", 4);
  prefs.setString("LastRewardTime", "yesterday");

  prefs.transaction([&] {
    prefs.setInt("TotalCoins", 150);
    EXPECT_EQ(prefs.getInt("TotalCoins"), 150);                 // seen at once inside
    prefs.transaction([&] { prefs.setInt("LastReward", 2); });  // joins the outer one
    prefs.deleteKey("Streak");
    prefs.setString("LastRewardTime", "today");
  });
  EXPECT_EQ(prefs.getInt("TotalCoins"), 150);
  EXPECT_EQ(prefs.getInt("LastReward"), 2);
  EXPECT_EQ(prefs.getInt("Streak", -1), -1);

  // Thrown half-way: every change inside is undone, the nested one and the deleted key included.
  EXPECT_THROW(prefs.transaction([&] {
    prefs.setInt("TotalCoins", 999);
    // A second change to the same key: undoing must go back to 150, the value from before the
    // transaction, and not to 999.
    prefs.setInt("TotalCoins", 1000);
    // "Streak" was deleted before, so undoing this set means the key is absent again, not 0.
    prefs.setInt("Streak", 9);
    // The inner transaction ends normally but is part of the outer one, so its change is undone
    // too, from the float 1.5 back to the integer 2.
    prefs.transaction([&] { prefs.setFloat("LastReward", 1.5f); });
    prefs.deleteKey("LastRewardTime");
    prefs.setInt("NewKey", 1);
    throw Thrown{};
  }),
               Thrown);
  EXPECT_EQ(prefs.getInt("TotalCoins"), 150);
  EXPECT_EQ(prefs.getInt("LastReward"), 2);
  EXPECT_EQ(prefs.getInt("Streak", -1), -1);
  EXPECT_EQ(prefs.getString("LastRewardTime"), "today");
  EXPECT_EQ(prefs.getInt("NewKey", -1), -1);
  EXPECT_EQ(prefs.pendingWrites(), 0u);
}

TEST(PrefsTest, TransactionChangesAreSeenAtOnceAndUndoneWhenItThrows) {
  Log log;
  Prefs prefs(log);
  checkTransaction(prefs);
}

// Counts commits to show that a transaction is a unit on disk as well as in memory: many changes
// make one commit, and a thrown or unchanged one makes none.
TEST_F(PrefsFileTest, TransactionIsOneCommitAndAThrownOneWritesNothing) {
  {
    auto prefs = open();
    checkTransaction(*prefs);
    // Three single sets, then one transaction; the thrown one wrote nothing.
    EXPECT_EQ(prefs->writesCommitted(), 4u);
    // The size of SQLite's log is a second witness: a write that was rolled back later could still
    // have made it grow.
    const auto walSize = sizeOr0(path_ + "-wal");
    EXPECT_THROW(prefs->transaction([&] {
      prefs->setInt("TotalCoins", 5);
      throw Thrown{};
    }),
                 Thrown);
    EXPECT_EQ(prefs->writesCommitted(), 4u);
    EXPECT_EQ(sizeOr0(path_ + "-wal"), walSize);
    // A transaction that changes nothing writes nothing.
    prefs->transaction([&] { prefs->setInt("TotalCoins", 150); });
    EXPECT_EQ(prefs->writesCommitted(), 4u);
  }
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("TotalCoins"), 150);
  EXPECT_EQ(prefs->getInt("LastReward"), 2);
  EXPECT_EQ(prefs->getInt("Streak", -1), -1);
  EXPECT_EQ(prefs->getString("LastRewardTime"), "today");
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
}

}  // namespace

namespace {

constexpr std::uintmax_t kFrame = engine::PrefsDb::kPageSize + 24;  // a log frame: a page and its header
// SQLite puts one such header at the start of its log, so a log of n frames takes kLogHeader + n *
// kFrame bytes.
constexpr std::uintmax_t kLogHeader = 32;

TEST_F(PrefsFileTest, TheLogStaysBoundedUnderABurstAndACheckpointEmptiesIt) {
  constexpr int kLimit = 64;
  // The quiet threshold is out of reach, so the checkpoints counted before the explicit one below
  // come from sets that hit the limit.
  auto prefs = open({.checkpointPages = kLimit, .quietCheckpointPages = std::numeric_limits<int>::max()});
  const std::string sets = logPath();
  std::map<std::string, int> expected;
  std::uintmax_t largest = 0;
  std::uintmax_t largestSets = 0;
  for (int i = 0; i < 5000; ++i) {
    // The keys repeat after 97 rounds, so the file stays small while the logs see 10,000 sets;
    // `expected` keeps the last value of each key.
    const std::string key = "Key" + std::to_string(i % 97);
    prefs->setInt(key, i);
    prefs->setString("Text" + std::to_string(i % 5), std::string(static_cast<size_t>(i % 700), 'x'));
    expected[key] = i;
    largest = std::max(largest, sizeOr0(path_ + "-wal"));
    largestSets = std::max(largestSets, sizeOr0(sets));
  }
  // A set that reaches the limit of the own log brings the file up to date and checkpoints; both logs
  // then start over from their beginnings. A record is 13 bytes and its key and value.
  constexpr std::uintmax_t kSmallest = 13 + 5 + 4, kLargest = 13 + 5 + 699;
  // At least 32 * 22 = 704 bytes, which shows that the sets did gather in the log and the upper
  // bound is not met by an empty file.
  EXPECT_GT(largestSets, kLimit / 2 * kSmallest);
  // At most 64 records of 717 bytes and 8 bytes more: 45,896 bytes.
  EXPECT_LE(largestSets, 8 + kLimit * kLargest);
  EXPECT_LE(largest, kLogHeader + (kLimit + 8) * kFrame);
  EXPECT_GT(prefs->checkpointsInSets(), 20u);
  EXPECT_EQ(prefs->checkpointsInSets(), prefs->checkpointsCompleted());
  prefs->checkpoint();
  EXPECT_LE(sizeOr0(path_ + "-wal"), kLogHeader + kFrame);
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
  prefs.reset();
  auto reopened = open();
  for (const auto& [key, value] : expected) EXPECT_EQ(reopened->getInt(key), value) << key;
  // The last round to write "Text4" is i = 4999, and 4999 % 700 = 99, so 99 characters are
  // expected.
  EXPECT_EQ(reopened->getString("Text4"), std::string(4999 % 700, 'x'));
}

// The first set after a checkpoint would start the log over and wait for its header to reach the disk;
// the checkpoint does that itself, leaving the one frame that restarted the log, and changes no value.
TEST_F(PrefsFileTest, ACheckpointStartsTheLogOverSoTheNextSetDoesNotWaitForTheDisk) {
  auto prefs = open();
  std::map<std::string, int> expected;
  for (int i = 0; i < 50; ++i) {
    const std::string key = "Key" + std::to_string(i % 7);
    prefs->setInt(key, i);
    expected[key] = i;
  }
  prefs->checkpoint();
  EXPECT_EQ(sizeOr0(path_ + "-wal"), kLogHeader + kFrame);
  // The next set goes to the store's own log of sets alone.
  const std::string sets = logPath();
  const auto setsSize = sizeOr0(sets);
  // "Key0" last got 49, so -1 is a real change and must add a record; a repeated value would leave
  // the size as it was.
  prefs->setInt("Key0", -1);
  expected["Key0"] = -1;
  EXPECT_EQ(sizeOr0(path_ + "-wal"), kLogHeader + kFrame);
  EXPECT_GT(sizeOr0(sets), setsSize);
  EXPECT_EQ(errors(log_), std::vector<std::string>{});
  prefs.reset();
  auto reopened = open();
  for (const auto& [key, value] : expected) EXPECT_EQ(reopened->getInt(key, -99), value) << key;
}

// In play the log is moved into the file between frames and at scene loads, never inside a set.
TEST_F(PrefsFileTest, QuietMomentsCheckpointAndSetsAtAGamesRateNeverDo) {
  // Here the store belongs to a World, so checkpoints come from its steps and scene loads as in a
  // running game, and errors are read from the world's log instead of log_.
  engine::WorldConfig config;
  config.profilePath = path_;
  engine::World world(config);
  // An empty scene is enough: it gives loadNow(0) below something to load.
  world.scenes().add(0, "menu", [](engine::World&) {});
  engine::Prefs& prefs = world.prefs();
  // 600 frames with five integer sets each and a float in every third one make 3,200 sets, enough
  // to pass the quiet threshold more than once.
  for (int frame = 0; frame < 600; ++frame) {
    // A busy level: a few sets in every frame.
    for (int i = 0; i < 5; ++i) prefs.setInt("Key" + std::to_string(i), frame);
    if (frame % 3 == 0) prefs.setFloat("sentivitySliderValue", static_cast<float>(frame) / 600.f);
    world.step();
    // Between frames the log never holds much more than the quiet threshold.
    ASSERT_LE(sizeOr0(path_ + "-wal"), kLogHeader + (PrefsOptions{}.quietCheckpointPages + 4) * kFrame);
  }
  EXPECT_GE(prefs.checkpointsCompleted(), 2u);
  EXPECT_EQ(prefs.checkpointsInSets(), 0u);
  // Below the threshold a frame does not checkpoint; a scene load does, and starts the log over (with
  // the one frame that restarts it).
  const auto before = prefs.checkpointsCompleted();
  // One set stays below the threshold, so the step leaves the counter alone and the scene load
  // accounts for the whole increase of 1.
  prefs.setInt("TotalKills", 1000);
  world.step();
  EXPECT_EQ(prefs.checkpointsCompleted(), before);
  world.loadNow(0);
  EXPECT_EQ(prefs.checkpointsCompleted(), before + 1);
  EXPECT_LE(sizeOr0(path_ + "-wal"), kLogHeader + kFrame);
  EXPECT_EQ(errors(world.log()), std::vector<std::string>{});
}

TEST_F(PrefsFileTest, AProfileWithLargerPagesIsConvertedAndKeepsItsValues) {
  // Profiles of the first releases had 4 KB pages, those of the next ones 1 KB.
  for (const int oldPageSize : {4096, 1024}) {
    SCOPED_TRACE(oldPageSize);
    // The round before left a converted profile here, and its page size would stay in force.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    log_.memory().clear();
    {
      RawDb old(path_);
      // The page size must come first: SQLite fixes it when the database is created and does not
      // change it in WAL mode.
      ASSERT_EQ(
          old.exec(fmt::format("PRAGMA page_size={}; PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT "
                               "PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID; INSERT "
                               "INTO prefs VALUES ('TotalCoins', 0, 1200), ('Name', 2, 'Player1'), "
                               "('sentivitySliderValue', 1, 0.5)",
                               oldPageSize)
                       .c_str()),
          SQLITE_OK);
      // SQLite ignores a page size it cannot apply without an error, so the starting point is
      // checked.
      ASSERT_EQ(old.integer("PRAGMA page_size"), oldPageSize);
    }
    {
      auto prefs = open();
      EXPECT_EQ(prefs->getInt("TotalCoins"), 1200);
      EXPECT_EQ(prefs->getString("Name"), "Player1");
      EXPECT_EQ(prefs->getFloat("sentivitySliderValue"), 0.5f);
      EXPECT_TRUE(
          logged(log_, LogLevel::Info,
                 fmt::format("from {}-byte to {}-byte pages", oldPageSize, engine::PrefsDb::kPageSize)));
      prefs->setInt("TotalCoins", 1300);
    }
    {
      // A plain connection, opened after the store has closed, shows that the new page size and
      // the later set are in the file itself.
      RawDb converted(path_);
      EXPECT_EQ(converted.integer("PRAGMA page_size"), engine::PrefsDb::kPageSize);
      EXPECT_EQ(converted.integer("SELECT value FROM prefs WHERE key = 'TotalCoins'"), 1300);
    }
    // Forgets the conversion's message, so that the next open proves the file is not converted a
    // second time.
    log_.memory().clear();
    auto prefs = open();
    EXPECT_EQ(prefs->getString("Name"), "Player1");
    EXPECT_FALSE(logged(log_, LogLevel::Info, "converted"));
    EXPECT_EQ(errors(log_), std::vector<std::string>{});
  }
}

// The file may take no more bytes (a full disk) while the game runs.
class FileSizeLimit {
 public:
  // Passing the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with an error the store can see. The signal is therefore silenced before the limit
  // drops. Just the soft limit is lowered, since a lowered hard limit could not be raised again
  // without privileges. The limit holds for the whole process, not for one file.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit tight = previous_;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  // Runs in reverse order: the limit goes back up before the signal gets its old handler, so no
  // write meets the tight limit with the signal armed.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(PrefsFileTest, AWriteFailureThatIsNotABusyFileReopensTheFileAndSavesLater) {
  auto prefs = open();
  prefs->setString("Name", "Player1");
  prefs->checkpoint();  // the log is empty: the next set must write it from its start
  {
    // 16 bytes are less than the 32-byte header of SQLite's log, so not even its beginning fits.
    FileSizeLimit full(16);
    prefs->setInt("TotalCoins", 700);
    EXPECT_TRUE(logged(log_, LogLevel::Error, "\"TotalCoins\"")) << ::testing::PrintToString(errors(log_));
    EXPECT_EQ(prefs->pendingWrites(), 1u);
    EXPECT_EQ(prefs->getInt("TotalCoins"), 700);
  }
  // The failed connection is not trusted again: the file is opened afresh, and once it takes bytes again
  // the next set saves both.
  EXPECT_GT(prefs->connectionsOpened(), 1u);
  // Saves the waiting "TotalCoins" together with its own value, hence the 2 in the message checked
  // below.
  prefs->setInt("TotalKills", 3);
  EXPECT_EQ(prefs->pendingWrites(), 0u);
  EXPECT_TRUE(logged(log_, LogLevel::Info, "saved 2 waiting change(s)"));
  prefs.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("TotalCoins"), 700);
  EXPECT_EQ(reopened->getInt("TotalKills"), 3);
  EXPECT_EQ(reopened->getString("Name"), "Player1");
}

TEST_F(PrefsFileTest, ADiskStillFullAtTheEndSaysHowManyChangesAreLost) {
  // The long wait is there to be left unused: a close that sat it out on a full disk would miss
  // the one-second bound below by far.
  auto prefs = open({.closeWait = std::chrono::seconds(10)});
  prefs->setInt("TotalCoins", 100);
  prefs->checkpoint();
  FileSizeLimit full(16);
  prefs->setInt("TotalCoins", 700);
  prefs->setInt("TotalKills", 3);
  // "Name" was never set, so this delete is no change. The count at the end is 3: TotalCoins,
  // TotalKills and LevelNo.
  prefs->deleteKey("Name");
  prefs->setInt("LevelNo", 2);
  const auto start = std::chrono::steady_clock::now();
  // Closed by hand while the size limit still holds.
  prefs.reset();
  // Only another program's lock is worth waiting for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(logged(log_, LogLevel::Error, "3 change(s) could not be saved"))
      << ::testing::PrintToString(errors(log_));
}

// Runs `check` in a child process as a user who may not write what root could (tests often run as root);
// answers the number of failures the child counted.
int asPlainUser(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group has to go first, because after setuid the process may no longer change it. A test
    // that is not run as root keeps its own user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // An exit status has room for 8 bits, so the count is capped at 99; 100 then means the user
    // could not be changed, and 101 below that the child did not end normally. All of them fail a
    // comparison with 0.
    _exit(std::min(check(), 99));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A failed EXPECT in the child would not reach the parent's results, so failures are counted and
// explained on stderr instead.
int failuresIf(bool failed, const std::string& what) {
  if (failed) std::fprintf(stderr, "read-only profile: %s\n", what.c_str());
  return failed ? 1 : 0;
}

// The profile is written with full rights, then opened by a child that lacks them. The child
// checks the store's answers and messages, the parent that neither the file nor its folder was
// touched.
TEST_F(PrefsFileTest, AProfileThatCannotBeWrittenIsReadAndPlayedFromMemory) {
  struct Case {
    const char* name;
    mode_t file;
    mode_t folder;
  };
  for (const Case& c :
       {Case{"read-only file", 0444, 0777}, Case{"read-only folder", 0666, 0555}, Case{"both", 0444, 0555}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    path_ = (folder / "profile.db").string();
    fs::create_directories(folder);
    {
      auto prefs = open();
      prefs->setInt("TotalCoins", 1200);
      prefs->setString("Name", "Player1");
    }
    // With no log left beside it, the file alone holds both values, so comparing its bytes later
    // covers the whole profile.
    ASSERT_FALSE(fs::exists(path_ + "-wal"));
    const std::string before = readFile(path_);
    // The child's user must be able to pass through the outer folder, or the profile would be out
    // of reach instead of read-only.
    chmod(dir_.c_str(), 0755);
    chmod(path_.c_str(), c.file);
    chmod(folder.c_str(), c.folder);
    const int failures = asPlainUser([&] {
      Log log;
      int failed = 0;
      {
        auto prefs = Prefs::open(path_, log);
        failed += failuresIf(!prefs->readOnly(), "not seen as read-only");
        failed += failuresIf(prefs->getInt("TotalCoins") != 1200, "coins not read");
        failed += failuresIf(prefs->getString("Name") != "Player1", "name not read");
        failed += failuresIf(!logged(log, LogLevel::Error, "nothing will be saved"), "no message");
        prefs->setInt("TotalCoins", 1250);
        prefs->deleteKey("Name");
        failed += failuresIf(prefs->getInt("TotalCoins") != 1250, "a set is not played from memory");
      }
      // Two changes: the new coin value and the deleted name.
      failed += failuresIf(!logged(log, LogLevel::Error, "2 change(s) of this run were not saved"),
                           "no count at close");
      for (const auto& line : log.memory().lines()) std::fprintf(stderr, "  %s\n", line.text.c_str());
      return failed;
    });
    EXPECT_EQ(failures, 0);
    // Gives the rights back so that the folder can be emptied and removed after the test.
    chmod(folder.c_str(), 0755);
    chmod(path_.c_str(), 0644);
    EXPECT_TRUE(readFile(path_) == before);
    // The profile must be the sole entry: no journal, log or file moved aside may appear next to
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

}  // namespace
