#!/usr/bin/env bash
# Configures and builds the project into $BUILD_DIR (default: build/).
# BUILD_TARGET limits the build to one target.
# Extra arguments go to cmake at configure time, e.g. -DPELLOMAR_SANITIZE=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh" >/dev/null
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/Makefile" ]; then generator=(-G Ninja); fi
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S "$root" -B "$build" "${generator[@]}" -DPELLOMAR_WERROR="$werror" "$@" >/dev/null
target=()
if [ -n "${BUILD_TARGET:-}" ]; then target=(--target "$BUILD_TARGET"); fi
cmake --build "$build" --parallel "$(nproc)" "${target[@]}"
