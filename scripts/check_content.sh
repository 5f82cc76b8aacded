#!/usr/bin/env bash
# Checks that the committed content is what its generators write: runs
# tools/make_content.sh on a scratch checkout of HEAD and fails on any change
# or any new file there.
#   scripts/check_content.sh [BUILD_DIR]   (a build with pellomar-edit and pellomar)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
if [[ ! -d "$build" ]]; then
  echo "check_content.sh: no build folder at $build (build the project first, or name its build folder)" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
scratch="$(mktemp -d)/tree"
cleanup() { git -C "$root" worktree remove --force "$scratch" >/dev/null 2>&1 || true; rm -rf "$(dirname "$scratch")"; }
trap cleanup EXIT
git -C "$root" worktree add --quiet --detach "$scratch" HEAD
bash "$scratch/tools/make_content.sh" "$build"
if [[ -n "$(git -C "$scratch" status --porcelain)" ]]; then
  git -C "$scratch" status --short | head -40 >&2
  git -C "$scratch" diff --stat | tail -5 >&2
  echo "check_content: the generators do not reproduce the committed content (above);" \
       "run tools/make_content.sh and commit what it writes" >&2
  exit 1
fi
echo "check_content: the committed content is what the generators write"
