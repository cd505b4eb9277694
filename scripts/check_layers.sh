#!/usr/bin/env bash
# Checks that the layers include only downwards: the platform layers (src/platform) never include a game
# header, and the game (profile, level, zombies, menus, ads) never includes the program (src/app) or the
# scenes and data readers (src/content). Prints each include that breaks a rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

status=0
# check <what is wrong> <include pattern> <folder>...
check() {
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$@" || true)
  if [[ -n $found ]]; then
    echo "check_layers: $what:" >&2
    sed 's/^/  src\//' <<<"$found" >&2
    status=1
  fi
}

check "the platform layers include game headers" 'profile|level|zombies|menus|ads|content|app' platform
check "the game includes the program or the content layer" 'app|content' profile level zombies menus ads

if [[ $status -eq 0 ]]; then echo "check_layers: every include goes downwards"; fi
exit $status
