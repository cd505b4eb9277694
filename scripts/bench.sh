#!/usr/bin/env bash
# Builds and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
# The full measurement: the library's minimum time and every row at its full length.
export GRAVEFIRE_BENCH_FULL=1
for b in build/bench/*_bench; do
  [ -x "$b" ] && "$b"
done
