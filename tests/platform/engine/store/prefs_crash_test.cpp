// Kills a process in the middle of a stream of sets, again and again, and checks that the profile file
// survives each kill whole and holds every set the process had seen return.

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs.h"
#include "support/profile_folder.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsValue;

namespace {

constexpr int kKeys = 61;
constexpr std::uint32_t kMaxSetsBeforeKill = 2500;

// One step of the stream: a set of one of three kinds, or a delete (value empty).
struct Step {
  std::string key;
  std::optional<PrefsValue> value;
};

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

Step stepAt(std::uint32_t run, std::uint32_t n) {
  const std::uint64_t h = mix((std::uint64_t{run} << 32) | n);
  Step step{"key" + std::to_string(h % kKeys), std::nullopt};
  const auto pick = static_cast<int>((h >> 8) % 100);
  const auto small = static_cast<int>((h >> 16) % 6);  // few values, so that some sets repeat the stored one
  if (pick < 40) {
    step.value = PrefsValue(small * 1000 - 2);
  } else if (pick < 65) {
    step.value = PrefsValue(static_cast<float>(small) / 7.f);
  } else if (pick < 92) {
    // Now and then a long text, so that rows move between pages.
    step.value = PrefsValue(std::string((h >> 24) % 9 == 0 ? 700 : 3, static_cast<char>('a' + small)));
  }
  return step;
}

void apply(Prefs& prefs, const Step& step) {
  if (!step.value) {
    prefs.deleteKey(step.key);
  } else if (const int* i = std::get_if<int>(&*step.value)) {
    prefs.setInt(step.key, *i);
  } else if (const float* f = std::get_if<float>(&*step.value)) {
    prefs.setFloat(step.key, *f);
  } else {
    prefs.setString(step.key, std::get<std::string>(*step.value));
  }
}

// Whether the store answers exactly `expected` (a value of its kind, or nothing) for key.
bool holds(const Prefs& prefs, const std::string& key, const std::optional<PrefsValue>& expected) {
  if (!expected) {
    return prefs.getInt(key, -12345) == -12345 && prefs.getFloat(key, -0.5f) == -0.5f &&
           prefs.getString(key, "\x01") == "\x01";
  }
  if (const int* i = std::get_if<int>(&*expected)) return prefs.getInt(key, *i ^ 1) == *i;
  if (const float* f = std::get_if<float>(&*expected)) {
    return std::bit_cast<std::uint32_t>(prefs.getFloat(key, *f + 1.f)) == std::bit_cast<std::uint32_t>(*f);
  }
  const auto& s = std::get<std::string>(*expected);
  return prefs.getString(key, s + "#") == s;
}

std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

// Rounds of kills: a few dozen in the normal run, 1,000 with GRAVEFIRE_STRESS=1.
std::uint32_t rounds(std::uint32_t normal) {
  const char* stress = std::getenv("GRAVEFIRE_STRESS");
  return stress && std::string_view(stress) == "1" ? 1000 : normal;
}

class PrefsCrashTest : public testing_support::ProfileFolderTest {
 protected:
  // Starts `child` (which acknowledges each step on the pipe and never returns), kills it after a random
  // number of acknowledged steps and answers that number; the file must then pass its integrity check.
  template <typename Child>
  std::uint32_t runUntilKilled(std::uint32_t killAfter, Child child) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      child(fds[1]);
      _exit(4);
    }
    close(fds[1]);
    std::uint32_t acks = 0;
    std::uint32_t buffer[256];
    bool killed = false;
    for (;;) {
      if (!killed && acks >= killAfter) {
        kill(pid, SIGKILL);
        killed = true;
      }
      const ssize_t got = read(fds[0], buffer, killed ? sizeof buffer : sizeof buffer[0]);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      // Four-byte writes to a pipe arrive whole.
      EXPECT_EQ(got % 4, 0);
      for (ssize_t i = 0; i < got / 4; ++i) EXPECT_EQ(buffer[i], acks++);
    }
    close(fds[0]);
    if (!killed) kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;
    EXPECT_EQ(integrityCheck(path_), "ok");
    return acks;
  }

  // Opens the file as the next run of the game would; it must open without an error line.
  std::unique_ptr<Prefs> reopen() {
    auto prefs = Prefs::open(path_, log_);
    for (const auto& line : log_.memory().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    log_.memory().clear();
    return prefs;
  }

  Log log_;
};

void ack(int fd, std::uint32_t n) {
  if (write(fd, &n, sizeof n) != sizeof n) _exit(3);
}

TEST_F(PrefsCrashTest, KilledMidStreamKeepsEveryAcknowledgedSet) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const std::uint32_t kills = rounds(40);

  // What the file must hold for each key after the acknowledged sets of all runs so far.
  std::map<std::string, std::optional<PrefsValue>> model;
  std::uint64_t totalAcks = 0;
  for (std::uint32_t run = 0; run < kills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::uint32_t acks = runUntilKilled(rng() % kMaxSetsBeforeKill, [&](int fd) {
      Log log;
      // A short log, so that kills also land in the middle of checkpoints.
      auto prefs = Prefs::open(path_, log, {.checkpointPages = 200});
      for (std::uint32_t n = 0;; ++n) {
        apply(*prefs, stepAt(run, n));
        ack(fd, n);
      }
    });
    ASSERT_FALSE(HasFailure());
    totalAcks += acks;
    for (std::uint32_t n = 0; n < acks; ++n) {
      const Step step = stepAt(run, n);
      model[step.key] = step.value;
    }
    // The set in flight at the kill may or may not have made it.
    const Step inFlight = stepAt(run, acks);

    auto prefs = reopen();
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "key" + std::to_string(k);
      const auto it = model.find(key);
      const std::optional<PrefsValue> expected = it == model.end() ? std::nullopt : it->second;
      if (holds(*prefs, key, expected)) continue;
      ASSERT_EQ(key, inFlight.key) << "acknowledged set lost after " << acks << " sets";
      ASSERT_TRUE(holds(*prefs, key, inFlight.value))
          << key << " holds neither value after " << acks << " sets";
      model[key] = inFlight.value;
    }
  }
  // Most kills must land in the middle of work, not before the first set.
  EXPECT_GT(totalAcks, kills * 100u);
}

// One daily claim: the claim, what it grants and a note of it, always changed together.
void claimReward(Prefs& prefs, int claim) {
  prefs.transaction([&] {
    prefs.setInt("LastReward", claim);
    prefs.setInt("TotalCoins", claim * 10);
    // A text that changes length now and then, so that rows move between pages.
    prefs.setString("LastRewardTime",
                    std::string(claim % 13 == 0 ? 900 : 20, static_cast<char>('a' + claim % 26)));
    if (claim % 5 == 0) {
      prefs.deleteKey("Streak");
    } else {
      prefs.setInt("Streak", claim);
    }
  });
}

void expectClaim(const Prefs& prefs, int claim) {
  EXPECT_EQ(prefs.getInt("TotalCoins", -1), claim * 10);
  EXPECT_EQ(prefs.getString("LastRewardTime"),
            std::string(claim % 13 == 0 ? 900 : 20, static_cast<char>('a' + claim % 26)));
  EXPECT_EQ(prefs.getInt("Streak", -1), claim % 5 == 0 ? -1 : claim);
}

// After any kill the parts of a claim agree, and the last acknowledged claim is there (or the one in
// flight).
TEST_F(PrefsCrashTest, KilledMidTransactionKeepsAllOfItOrNone) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const std::uint32_t kills = rounds(20);
  claimReward(*Prefs::open(path_, log_), 0);
  int claimed = 0;  // the claim stored after all runs so far
  for (std::uint32_t run = 0; run < kills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const int from = claimed;
    const std::uint32_t acks = runUntilKilled(rng() % kMaxSetsBeforeKill, [&](int fd) {
      Log log;
      auto prefs = Prefs::open(path_, log, {.checkpointPages = 200});
      for (std::uint32_t n = 0;; ++n) {
        claimReward(*prefs, from + static_cast<int>(n) + 1);
        ack(fd, n);
      }
    });
    ASSERT_FALSE(HasFailure());
    auto prefs = reopen();
    const int claim = prefs->getInt("LastReward", -1);
    ASSERT_TRUE(claim == from + static_cast<int>(acks) || claim == from + static_cast<int>(acks) + 1)
        << "stored claim " << claim << " after " << acks << " acknowledged claims from " << from;
    expectClaim(*prefs, claim);
    ASSERT_FALSE(HasFailure());
    claimed = claim;
  }
}

// A transaction larger than the store's page cache spills pages to the log before it commits, and the
// commit then rewrites the checksums of the spilled frames: killed while idle right after it returned, the
// game finds all of it.
TEST_F(PrefsCrashTest, KilledAfterATransactionLargerThanThePageCacheKeepsAllOfIt) {
  constexpr int kBigKeys = 3000;
  constexpr std::size_t kTextBytes = 900;  // about 2.7 MB a round, past the cache of about 2 MB
  const auto textOf = [](int round) { return std::string(kTextBytes, static_cast<char>('a' + round % 26)); };
  for (int round = 0; round < static_cast<int>(rounds(3)); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    runUntilKilled(1, [&](int fd) {
      Log log;
      // No checkpoint behind the commit: it would write out anything the commit left unwritten.
      auto prefs = Prefs::open(path_, log, {.checkpointPages = 1 << 30});
      prefs->transaction([&] {
        prefs->setInt("Round", round);
        for (int k = 0; k < kBigKeys; ++k) prefs->setString("big" + std::to_string(k), textOf(round));
      });
      ack(fd, 0);
      for (;;) pause();
    });
    ASSERT_FALSE(HasFailure());
    auto prefs = reopen();
    ASSERT_EQ(prefs->getInt("Round", -1), round);
    for (int k = 0; k < kBigKeys; ++k) {
      ASSERT_EQ(prefs->getString("big" + std::to_string(k)), textOf(round)) << "big" << k;
    }
  }
}

}  // namespace
