#!/usr/bin/env bash
# Builds the game and starts it; arguments go to the game (try --headless --autoplay).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" BUILD_TARGET=pellomar bash "$root/scripts/build.sh" >/dev/null
exec "$build/game/pellomar" "$@"
