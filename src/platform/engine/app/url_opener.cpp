/*
 * Starts a program for each address and keeps its process id until the process has been collected,
 * so that finished children do not pile up as zombies.
 */
#include "platform/engine/app/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/core/log.h"

extern char** environ;

namespace engine {

DesktopUrlOpener::DesktopUrlOpener(Log& log, std::string program) : log_(log), program_(std::move(program)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
  collectFinished();
}

bool DesktopUrlOpener::open(const std::string& url) {
  collectFinished();
  std::string program = program_;
  std::string argument = url;
  // The argument vector needs writable strings, hence the local copies.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // Returns the error number itself, not through errno.
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    log_.errorf("cannot start {} to open an address: {}", program_, std::strerror(failed));
    return false;
  }
  running_.push_back(pid);
  return true;
}

void DesktopUrlOpener::collectFinished() {
  // With WNOHANG, 0 means still running; a collected process or an error drops the id.
  std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopUrlOpener::waitForAll() {
  for (pid_t pid : running_) waitpid(pid, nullptr, 0);
  running_.clear();
}

}  // namespace engine
