#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace app {

// What a run of the program is told on its command line.
struct RunOptions {
  std::string profilePath;  // empty: the user's data folder
  uint64_t seed = 1;
  bool offline = false;
  bool inMemoryProfile = false;  // tests: nothing written to disk
  // Simulated ad networks, each "<pelion|vantor> <fill|latency|length|viewer> <value>".
  std::vector<std::string> adSettings;
  // The game's data folder; empty: the GRAVEFIRE_CONTENT environment variable, else the built-in one.
  std::string contentDir;
};

// The data folder a run reads (see `RunOptions::contentDir`).
std::filesystem::path contentFolder(const RunOptions& options);

// The profile file a run plays on (see `RunOptions::profilePath`).
std::string profileFile(const RunOptions& options);

// Options of a run whose profile lives in memory only (tests).
inline RunOptions inMemoryRun() {
  RunOptions options;
  options.inMemoryProfile = true;
  return options;
}

// A world with every scene of the game registered, its store opened and its reachability set.
std::unique_ptr<engine::World> makeWorld(const RunOptions& options);

}  // namespace app
