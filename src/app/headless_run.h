#pragma once

#include "app/run_options.h"

namespace app {

// Plays the start scenes without a window, the way a player would go through them, and prints the
// game's log. Answers the process exit code.
int runHeadless(const RunOptions& options);

}  // namespace app
