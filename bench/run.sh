#!/usr/bin/env bash
# Builds Release, runs every benchmark under bench/ with repetitions and prints
# one table of the figures in bench/goals.json against their goals (also
# written to <build>/bench/results.json). See docs/benchmarks.md.
#
#   bench/run.sh [--cpus LIST] [--build-cpus LIST] [--jobs N] [--repetitions N]
#                [--only REGEX] [--no-build]
#
# --cpus runs every benchmark under `taskset -c LIST` (e.g. 0,1 for the
# two-core figures); --build-cpus does the same for the build. --only runs
# just the benchmark programs whose path under bench/ matches REGEX.
# BUILD_DIR picks the build folder (default build/).
# Exit status: 0 when everything built and ran, whether or not each figure
# is within its goal (the table says); non-zero on a build or run failure.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cpus=""
build_cpus=""
jobs=2
repetitions=""
only=""
do_build=1

while [[ $# -gt 0 ]]; do
  case "$1" in
    --cpus) cpus="$2"; shift 2 ;;
    --build-cpus) build_cpus="$2"; shift 2 ;;
    --jobs|-j) jobs="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done

if [[ $do_build -eq 1 ]]; then
  pin=()
  [[ -n "$build_cpus" ]] && pin=(taskset -c "$build_cpus")
  generator=()
  [[ -f "$build/CMakeCache.txt" ]] || generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DPELLOMAR_BUILD_BENCH=ON >/dev/null
  "${pin[@]}" cmake --build "$build" -j "$jobs"
fi

args=(--build "$build" --goals "$here/goals.json")
[[ -n "$cpus" ]] && args+=(--cpus "$cpus")
[[ -n "$repetitions" ]] && args+=(--repetitions "$repetitions")
[[ -n "$only" ]] && args+=(--only "$only")
exec python3 "$here/run_figures.py" "${args[@]}"
