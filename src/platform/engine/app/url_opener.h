#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace engine {

class Log;

// Hands an address to a desktop program (xdg-open) as its one argument: the program is started directly
// with an argument vector, never through a shell, so nothing in the address (blanks, ;, &, |, $(), quotes)
// can run anything else. It does not wait for the program; finished ones are collected at the next open
// and when the opener goes.
class DesktopUrlOpener {
 public:
  explicit DesktopUrlOpener(Log& log, std::string program = "xdg-open");
  ~DesktopUrlOpener();
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  // False (with an error line) when the program could not be started.
  bool open(const std::string& url);
  // Waits for every program started so far (tests).
  void waitForAll();

 private:
  void collectFinished();

  Log& log_;
  std::string program_;
  std::vector<pid_t> running_;
};

}  // namespace engine
