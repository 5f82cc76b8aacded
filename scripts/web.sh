#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ (BUILD_WEB_DIR to build elsewhere).
#   scripts/web.sh           install what is missing, build the libraries once, build the game
#   scripts/web.sh --serve   the same, then serve the page on 127.0.0.1 (PORT, default 8080)
#   scripts/web.sh --test    the same, then play it in headless Chromium (tests/web/browser_test.py)
# The libraries (SDL2, SDL2_mixer, Bullet, SQLite) are built from Debian's source packages for
# the browser once and kept under ~/.cache/pellomar/web/ (PELLOMAR_WEB_CACHE), one folder per set
# of versions, so a new clone or a new library version never reuses a stale build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_WEB_DIR:-$root/build-web}"
cache="${PELLOMAR_WEB_CACHE:-$HOME/.cache/pellomar/web}"
jobs="${WEB_JOBS:-2}"
serve=0
test=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "web: unknown option '$arg' (use --serve or --test)" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/web_setup.sh" >/dev/null
export NODE_PATH=/usr/share/nodejs  # Debian's acorn and friends, for Emscripten's JS steps
export EMSDK_PYTHON=/usr/bin/python3  # Emscripten runs many short Python steps: no version-manager shims

version_of() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1; }
emcc_version="$(emcc --version | awk 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+\.[0-9]+\.[0-9]+$/) print $i }')"

# Emscripten: Debian ships a frozen copy of the system libraries; a writable copy of it lets the
# ones that are missing (WebGL 2's, the exception-handling C++ runtime) be built offline.
em_dir="$cache/emscripten-$emcc_version"
if [ ! -f "$em_dir/config" ]; then
  echo "web: preparing a writable Emscripten cache in $em_dir"
  mkdir -p "$em_dir"
  rm -rf "$em_dir/cache"
  cp -a /usr/share/emscripten/cache "$em_dir/cache"
  rm -f "$em_dir/cache/cache.lock"
  sed -e 's/^FROZEN_CACHE = True/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$em_dir/config.new"
  printf "\nCACHE = '%s'\n" "$em_dir/cache" >> "$em_dir/config.new"
  mv "$em_dir/config.new" "$em_dir/config"
fi
export EM_CONFIG="$em_dir/config"
export EM_CACHE="$em_dir/cache"

sdl_v="$(version_of libsdl2)"
mixer_v="$(version_of libsdl2-mixer)"
bullet_v="$(version_of bullet)"
sqlite_v="$(version_of sqlite3)"
key="emcc$emcc_version-sdl2_$sdl_v-mixer_$mixer_v-bullet_$bullet_v-sqlite_$sqlite_v"
prefix="$cache/libs/$(echo "$key" | tr -c 'A-Za-z0-9._\n-' '_')"
lib_flags="-O2"
# Configure checks only compile: linking each one through emcc triples the configure time of
# SDL2 and SDL2_mixer (about 160 checks), and both give the same SDL_config.h either way.
check_flags="-DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY"

fetch_source() {  # package -> prints the unpacked source folder
  local pkg="$1" work="$cache/src/$1"
  if [ ! -f "$work/.unpacked" ]; then
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web: apt-get source $pkg failed" >&2; exit 1; }
    touch "$work/.unpacked"
  fi
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -1
}

build_sdl2() {
  local src; src="$(fetch_source libsdl2)"
  emcmake cmake -S "$src" -B "$prefix.build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$lib_flags" "$check_flags" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF >/dev/null
  cmake --build "$prefix.build/sdl2" -j"$jobs" >/dev/null
  cmake --install "$prefix.build/sdl2" >/dev/null
}

build_mixer() {
  local src; src="$(fetch_source libsdl2-mixer)"
  # WAV and Ogg Vorbis (through stb_vorbis, which the source carries) are all the game plays.
  emcmake cmake -S "$src" -B "$prefix.build/mixer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS="$lib_flags" "$check_flags" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF >/dev/null
  cmake --build "$prefix.build/mixer" -j"$jobs" >/dev/null
  cmake --install "$prefix.build/mixer" >/dev/null
}

build_bullet() {
  local src; src="$(fetch_source bullet)"
  # Single precision, as Debian's default libraries are.
  emcmake cmake -S "$src" -B "$prefix.build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$lib_flags" -DBUILD_SHARED_LIBS=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF >/dev/null
  cmake --build "$prefix.build/bullet" -j"$jobs" >/dev/null
  cmake --install "$prefix.build/bullet" >/dev/null
}

build_sqlite() {
  local src; src="$(fetch_source sqlite3)"
  local b="$prefix.build/sqlite"
  mkdir -p "$b"
  # The source package has no amalgamation: its own build makes one (with tclsh).
  if [ ! -f "$b/sqlite3.c" ]; then
    (cd "$b" && "$src/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c sqlite3.h >/dev/null)
  fi
  # One thread, no extensions: the browser page has neither.
  emcc $lib_flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$prefix/include/"
}

# Header-only libraries come from the host's Debian packages, copied beside the others so the
# browser build never looks into /usr/include (whose C library is not the browser's).
copy_headers() {
  mkdir -p "$prefix/include/GL" "$prefix/include/KHR"
  for d in glm fmt spdlog nlohmann CLI stb; do cp -a "/usr/include/$d" "$prefix/include/"; done
  cp /usr/include/GL/glcorearb.h "$prefix/include/GL/"
  cp /usr/include/KHR/khrplatform.h "$prefix/include/KHR/" 2>/dev/null ||
    cp -a "$EM_CACHE/sysroot/include/KHR/." "$prefix/include/KHR/"
}

for lib in sdl2 mixer bullet sqlite headers; do
  if [ ! -f "$prefix/.built-$lib" ]; then
    echo "web: building $lib for the browser into $prefix"
    start=$SECONDS
    case "$lib" in
      sdl2) build_sdl2 ;; mixer) build_mixer ;; bullet) build_bullet ;; sqlite) build_sqlite ;;
      headers) copy_headers ;;
    esac
    touch "$prefix/.built-$lib"
    echo "web: $lib done in $((SECONDS - start)) s"
  fi
done
rm -rf "$prefix.build"

# Optimised for size: smaller to download, and this clang crashes splitting some of the game's
# routines at -O2 and -O3.
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DPELLOMAR_WEB_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DPELLOMAR_BUILD_TESTS=OFF -DPELLOMAR_BUILD_BENCH=OFF -DPELLOMAR_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs" --target pellomar_web

if [ "$test" = 1 ]; then
  BUILD_WEB_DIR="$build" python3 "$root/tests/web/browser_test.py"
fi
if [ "$serve" = 1 ]; then
  port="${PORT:-8080}"
  echo "web: serving $build/web on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/web"
fi
