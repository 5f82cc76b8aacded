#!/usr/bin/env bash
# Draws every level from above into one contact sheet,
# docs/images/levels_contact_sheet.png: the tutorial levels, the zone levels in
# play order (Level 2 before Level 10), then the other levels, eight across,
# each tile under its level's name.
#   tools/track/make_contact_sheet.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
track="$build/tools/track/pellomar-track"
if [[ ! -x "$track" ]]; then
  echo "make_contact_sheet.sh: no pellomar-track at $track (build the tools first)" >&2
  exit 2
fi
export PELLOMAR_ASSET_ROOT="$root/assets"
levels=()
for folder in TutorialLevels Levels CPILevels; do
  while IFS= read -r file; do levels+=("$file"); done < <(ls "$root/assets/$folder"/*.json 2>/dev/null | sort -V)
done
mkdir -p "$root/docs/images"
"$track" --overview "$root/docs/images/levels_contact_sheet.png" --size 240x480 --columns 8 "${levels[@]}"
