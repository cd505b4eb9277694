#!/usr/bin/env bash
# Takes the README's screenshots from the real window: the main menu, a level with zombies close and the
# level-complete screen, into docs/. Under a virtual display (Xvfb) when there is no display, else on
# SDL's offscreen driver when Xvfb is missing too. The frames are the window's own, at 1280x720.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gravefire >/dev/null

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if command -v Xvfb >/dev/null; then
    Xvfb :97 -screen 0 1280x720x24 >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:97
    sleep 1
  else
    export SDL_VIDEODRIVER=offscreen
  fi
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The main menu when the build has one (its own screen in front: no first-run soldier choice, no daily
# reward window over it), else the first scene.
menu_scene=MainMenu
menu_front=$'call MainMenuManager ShowGameScreens 0\nactivate DailyRewards 0\nwait 0.5'
if printf 'load MainMenu\nquit\n' | ./build/gravefire drive --profile "$work/probe.db" | grep -q '^error'; then
  menu_scene=0
  menu_front="wait 0"
fi

# No adverts in the pictures; a player with a name; the city's first level, looked at once the zombies
# have come close, then its end.
./build/gravefire drive --window --profile "$work/profile.db" >"$work/answers.txt" <<COMMANDS
ad pelion fill 0
ad vantor fill 0
set text Name Ash
load $menu_scene
wait 1
$menu_front
screenshot docs/main_menu.png
set int mode 1
set int CurrentLevel 0
load 2
wait 16
aim NPC_Zombie_AI#0.healthCanvas
look 0 40
step 1
fire
step 8
screenshot docs/level.png
call GamePlayController GameComplete
wait 4
screenshot docs/level_complete.png
quit
COMMANDS

if grep -q '^error' "$work/answers.txt"; then
  grep '^error' "$work/answers.txt" >&2
  exit 1
fi
echo "screenshots: docs/main_menu.png docs/level.png docs/level_complete.png"
