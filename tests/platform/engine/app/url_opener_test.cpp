/*
 * Runs the desktop URL opener against a small shell script that records its arguments, then
 * compares the record with the address that was asked for. Each test builds a world and an opener;
 * the first two route the world's openUrl through it and wait for the started programs before
 * looking at the files.
 */
#include "platform/engine/app/url_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the desktop's opener that writes down the arguments it was given, one a line.
class UrlOpenerTest : public ::testing::Test {
 protected:
  // The process id keeps test runs going on at once in separate directories. The two paths below
  // are built from this one, so it must stay declared first.
  fs::path dir = fs::temp_directory_path() / ("gravefire-opener-" + std::to_string(::getpid()));
  fs::path program = dir / "opener";
  fs::path record = dir / "arguments";

  UrlOpenerTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream script(program);
    // The count goes first and replaces an older record, then each argument is appended: one
    // argument "u" leaves "1", then "u".
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << record.string() << "'\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string() << "'; done\n";
    script.close();
    fs::permissions(program, fs::perms::owner_all);
  }
  ~UrlOpenerTest() override { fs::remove_all(dir); }

  // A record that was never written reads as an empty string.
  std::string recorded() {
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(UrlOpenerTest, AnAddressWithShellMetacharactersReachesTheOpenerAsOneArgumentAndRunsNothingElse) {
  const std::string pwned = (dir / "pwned").string();
  const std::string url = "https://example.com/p?q=1;touch " + pwned + "&& touch " + pwned + "|$(touch " +
                          pwned + ")`touch " + pwned + "` 'x' \"y\" \\ > " + pwned;
  engine::World world;
  engine::DesktopUrlOpener opener(world.log(), program.string());
  world.app().setUrlOpener([&](const std::string& address) { opener.open(address); });
  world.app().openUrl(url);
  // The script is a process of its own, so the record is read only after this wait.
  opener.waitForAll();
  EXPECT_EQ(recorded(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(UrlOpenerTest, AnAddressOfAnotherKindNeverReachesTheOpener) {
  engine::World world;
  engine::DesktopUrlOpener opener(world.log(), program.string());
  world.app().setUrlOpener([&](const std::string& address) { opener.open(address); });
  world.app().openUrl("file:///etc/passwd");
  world.app().openUrl("; touch x");
  opener.waitForAll();
  // Even a call without arguments would create the record, so its absence shows that the script
  // never ran.
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(UrlOpenerTest, AMissingProgramIsAnErrorLineNotACrash) {
  engine::World world;
  engine::DesktopUrlOpener opener(world.log(), (dir / "no-such-opener").string());
  EXPECT_FALSE(opener.open("https://example.com/"));
  EXPECT_EQ(world.log().memory().lines().back().level, engine::LogLevel::Error);
}

}  // namespace
