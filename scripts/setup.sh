#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, only when some are missing.
set -euo pipefail
packages=(build-essential cmake pkg-config git
  nlohmann-json3-dev libfmt-dev libcurl4-openssl-dev libhowardhinnant-date-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core libglm-dev libcli11-dev
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libpng-dev xvfb xdotool imagemagick libcairo2-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
