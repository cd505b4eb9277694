#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

// A program run with an argument vector (never through a shell), its standard output gathered.
struct ChildRun {
  std::vector<std::string> argv;
  std::string output;
  int exitCode = -1;  // -1 when it could not start or ended by a signal
};

// Runs every child, at most `parallel` at a time, and fills in their output and exit codes. `onDone`
// hears of each as it ends (in the order they end).
void runChildren(std::vector<ChildRun>& runs, int parallel,
                 const std::function<void(const ChildRun&)>& onDone);

// The path of the running program, for running it again as a child.
std::string selfPath();

}  // namespace app
