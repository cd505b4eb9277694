#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it (headless when there is no display). Arguments go to
# the program: scripts/run.sh drive, scripts/run.sh play --offline, ...
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gravefire >/dev/null
if [ $# -eq 0 ]; then set -- play; fi
exec ./build/gravefire "$@"
