/*
 * Runs a list of programs as child processes, a limited number at once, and gathers what each
 * writes to standard output. runChildren starts children up to the limit, then takes turns between
 * polling their pipes and reaping those that ended. The map of running children, keyed by pid,
 * ties each one to its entry in the caller's vector.
 */
#include "app/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <map>

extern char** environ;

namespace app {

namespace {

struct Running {
  size_t index;
  int out;  // read end of the child's standard output
};

// Starts one child with its standard output on a pipe; answers its pid, or -1.
pid_t start(ChildRun& run, int& readEnd) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of other children, which would otherwise hold the write
  // end open. The standard output copy made by dup2 does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (std::string& word : run.argv) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end, or the last read loop in runChildren would never see the
  // end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  readEnd = fds[0];
  return pid;
}

}  // namespace

std::string selfPath() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

void runChildren(std::vector<ChildRun>& runs, int parallel,
                 const std::function<void(const ChildRun&)>& onDone) {
  std::map<pid_t, Running> running;
  size_t next = 0;
  if (parallel < 1) parallel = 1;
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && static_cast<int>(running.size()) < parallel) {
      int out = -1;
      const pid_t pid = start(runs[next], out);
      if (pid < 0) {
        // A child that cannot start is reported at once and takes up no slot.
        runs[next].exitCode = -1;
        onDone(runs[next]);
      } else {
        running.emplace(pid, Running{next, out});
      }
      ++next;
    }
    if (running.empty()) continue;
    // Drain every pipe that has output, so that no child blocks on a full pipe, then reap who ended.
    std::vector<pollfd> fds;
    for (const auto& [pid, r] : running) fds.push_back({r.out, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
    size_t i = 0;
    for (auto& [pid, r] : running) {
      if (fds[i++].revents & (POLLIN | POLLHUP)) {
        char chunk[4096];
        const ssize_t n = read(r.out, chunk, sizeof chunk);
        if (n > 0) runs[r.index].output.append(chunk, static_cast<size_t>(n));
      }
    }
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      if (waitpid(it->first, &status, WNOHANG) != it->first) {
        ++it;
        continue;
      }
      ChildRun& run = runs[it->second.index];
      char chunk[4096];
      ssize_t n;
      // A child can end with output still in its pipe, so the rest is read before the pipe is
      // closed.
      while ((n = read(it->second.out, chunk, sizeof chunk)) > 0)
        run.output.append(chunk, static_cast<size_t>(n));
      close(it->second.out);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      onDone(run);
      it = running.erase(it);
    }
  }
}

}  // namespace app
