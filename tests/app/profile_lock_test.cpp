// The real program, run as a player would run it, on profiles of the test's own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child gets
// the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(GRAVEFIRE_BINARY_DIR) + "/gravefire";

// A running `gravefire drive`: commands in through a pipe, answers and messages out through two more.
class Program {
 public:
  // A constructor cannot return a failure, so pid_ stays at or goes back to -1 and callers ask
  // started().
  explicit Program(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the children, while the copies made by
    // dup2 stay open. Otherwise a child would hold the write end of its own input and never see it
    // end, and a second program would inherit the pipes of the first.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, err[1], STDERR_FILENO);
    // Owns the argument texts that argv points into, so it must be complete before the pointers
    // are taken and live until the spawn.
    std::vector<std::string> words{kProgram};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave pid_ unspecified on failure, hence the
    // reset.
    if (posix_spawn(&pid_, kProgram.c_str(), &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // The child has its own copies by now. The parent then closes the child's ends, because
    // readAll would never reach the end of a pipe whose write end is still open here.
    posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  // Covers a test that stops before finish: the program is killed and then waited for, so that no
  // zombie process stays behind. After finish pid_ is -1, and a process that was later given the
  // same number is left alone.
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) ::close(fd);
  }
  // A copy would kill the same process and close the same descriptors a second time.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends one command and answers the program's output up to and including its answer line.
  std::string command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
    std::string got;
    std::string current;
    // Reads byte by byte so that nothing after the answer line is taken from the pipe; it stays
    // there for the next command or for finish. If the program ends early, the text so far is
    // returned.
    for (char c = 0; ::read(out_, &c, 1) == 1;) {
      got += c;
      current += c;
      if (c != '\n') continue;
      // Log lines are kept in the result but do not end it. For "log: error: ..." followed by "ok
      // 7" both lines come back, and the second one stops the loop.
      if (!current.starts_with("log: ")) break;
      current.clear();
    }
    return got;
  }
  // Ends the input, lets the program finish and answers its exit code (-1 when a signal ended it).
  int finish() {
    ::close(in_);
    // Keeps the destructor from closing this number again after something else may have been given
    // it.
    in_ = -1;
    // Output is drained before the wait, since a program blocked on a full pipe would never exit.
    rest_ = readAll(out_);
    errors_ = readAll(err_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // After finish: what was left on standard output, and all of standard error.
  const std::string& rest() const { return rest_; }
  const std::string& errors() const { return errors_; }

 private:
  static std::string readAll(int fd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    return all;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string rest_, errors_;
};

class ProgramProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test runs on the same machine out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("gravefire_program_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    profile_ = (dir_ / "profile.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every file in the test's folder with its bytes.
  std::map<std::string, std::string> files() const {
    // Sorted by name, so two snapshots compare equal whatever order the folder is listed in.
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      all[entry.path().filename().string()] = bytes.str();
    }
    return all;
  }

  fs::path dir_;
  std::string profile_;
};

TEST_F(ProgramProfileTest, ASecondProgramOnALockedProfileEndsWithCode3AndLeavesItAsItWas) {
  Program first({"drive", "--profile", profile_});
  ASSERT_TRUE(first.started());
  // Waiting for this answer ensures that the first program has the profile open and the value set
  // before the snapshot is taken.
  ASSERT_EQ(first.command("set int TotalCoins 500"), "ok\n");
  const auto before = files();

  for (const char* mode : {"drive", "autoplay", "play"}) {
    SCOPED_TRACE(mode);
    Program second({mode, "--profile", profile_});
    ASSERT_TRUE(second.started());
    // finish also ends the input, so a drive that wrongly got the profile would exit with 0 here
    // instead of hanging.
    EXPECT_EQ(second.finish(), 3);
    EXPECT_NE(second.errors().find("the profile " + profile_ + " is in use by another copy of the game"),
              std::string::npos)
        << second.errors();
    // Compares the bytes of all files in the folder, so a new file left beside the profile would
    // fail this too.
    EXPECT_EQ(files(), before);
  }

  // The three refused programs have not disturbed the one holding the lock.
  EXPECT_EQ(first.command("get int TotalCoins"), "ok 500\n");
  EXPECT_EQ(first.finish(), 0);
  // Once the first has ended, the profile is free again and holds what it saved.
  Program third({"drive", "--profile", profile_});
  EXPECT_EQ(third.command("get int TotalCoins"), "ok 500\n");
  EXPECT_EQ(third.finish(), 0);
  EXPECT_EQ(third.errors(), "");
}

TEST_F(ProgramProfileTest, TheStoresMessagesAtOpenReachStandardErrorAndTheDriversLog) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> setUp;  // answers the profile path to use
    std::vector<std::string> said;                          // parts of standard error, in order
  };
  const std::vector<Case> cases{
      {"a damaged file",
       [](const fs::path& dir) {
         // 4096 bytes of x are no database, so the store has to move the file away; only the start
         // of its new name is compared.
         std::ofstream(dir / "profile.db", std::ios::binary) << std::string(4096, 'x');
         return (dir / "profile.db").string();
       },
       {"is unreadable", "moved it to " + (dir_ / "profile.db.corrupt-").string()}},
      {"a folder that cannot be made",
       [](const fs::path& dir) {
         // A plain file stands where a parent folder is needed, so creating saves below it must
         // fail.
         std::ofstream(dir / "plain-file") << "not a folder";
         return (dir / "plain-file" / "saves" / "profile.db").string();
       },
       {"cannot create the folder " + (dir_ / "plain-file" / "saves").string()}},
      {"a path that is a folder",
       [](const fs::path& dir) {
         fs::create_directories(dir / "profile.db");
         return (dir / "profile.db").string();
       },
       {"profile: cannot open " + (dir_ / "profile.db").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the same names: profile.db is a file in the first and a folder in the last.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Program program({"drive", "--profile", c.setUp(dir_)});
    // The first answer carries them as the driver's log lines.
    const std::string answer = program.command("get int TotalCoins 7");
    // The 7 is the command's own fallback, so the program still answers after the store has failed
    // to open the given profile.
    EXPECT_TRUE(answer.starts_with("log: error: profile: ") && answer.ends_with("\nok 7\n")) << answer;
    EXPECT_EQ(program.finish(), 0);
    for (const std::string& said : {program.errors(), answer}) {
      // The search for a part starts where the one before was found, which is what enforces their
      // order.
      size_t at = 0;
      for (const std::string& part : c.said) {
        at = said.find(part, at);
        EXPECT_NE(at, std::string::npos) << "'" << part << "' not in:\n" << said;
      }
    }
  }
}

}  // namespace
