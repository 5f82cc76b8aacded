#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# touches apt when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libbullet-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev sqlite3
  libcli11-dev libspdlog-dev libfmt-dev
  libstb-dev fonts-dejavu-core
  libmimalloc-dev
  libegl-dev libgles-dev libgl-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth
  libopengl0 libgles2 libglx-mesa0 libgbm1
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  sox python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
