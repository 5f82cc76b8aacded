#!/usr/bin/env bash
# Installs what the browser build needs from Debian: the Emscripten toolchain, Chromium for the
# browser test, and the source packages of the libraries the game links (fetched with apt-get
# source, so the deb-src entries of the same archive are added when they are missing).
# Safe to run again: it only touches apt when something is missing.
set -euo pipefail

packages=(
  emscripten chromium dpkg-dev tcl python3 gzip
  cmake ninja-build pkg-config
  libglm-dev libfmt-dev libspdlog-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# deb-src beside each deb entry of Debian's own archive, so apt-get source finds the libraries.
src_list=/etc/apt/sources.list.d/pellomar-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/pellomar-src.list >/dev/null
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  echo "web-setup: installing ${missing[*]:-(source lists only)}"
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
else
  echo "web-setup: all packages present"
fi
