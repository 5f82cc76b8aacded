#!/usr/bin/env bash
# Writes every generated file under assets/ from its generator, in the order
# the generators read each other's output, and bakes what the editing tools
# finish. On a clean tree it changes nothing: CI runs it on a copy and fails on
# any difference (docs/content_format.md lists which files each step writes).
#   tools/make_content.sh [BUILD_DIR]     (the build holds pellomar-edit and pellomar)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
if [[ ! -d "$build" ]]; then
  echo "make_content.sh: no build folder at $build (build the project first, or name its build folder)" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
# Every tool reads templates from this tree, wherever it was built.
export PELLOMAR_ASSET_ROOT="$root/assets"
log="$(mktemp)"
pictures="$(mktemp -d)"
trap 'rm -f "$log"; rm -rf "$pictures"' EXIT
# A step's output is shown only when it fails.
quiet() { "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "make_content: failed: $*" >&2; exit 1; }; }
step() { echo "make_content: $*"; }

# Sounds depend on nothing else.
if command -v sox >/dev/null; then
  step "sounds"; quiet bash "$root/tools/audio/make_sounds.sh"
  step "music"; quiet bash "$root/tools/audio/make_music.sh"
else
  step "sounds skipped: sox is not installed (assets/Audio/ left as it is)"
fi
# The pictures take longest and no step reads them before the validation at
# the end of the level step: they draw alongside the steps up to it.
step "shop and hud pictures (alongside)"
python3 "$root/tools/shop/make_shop_pictures.py" >"$pictures/shop.log" 2>&1 & shop_pid=$!
python3 "$root/tools/hud/make_hud_pictures.py" >"$pictures/hud.log" 2>&1 & hud_pid=$!
wait_pictures() {
  local failed=0
  wait "$shop_pid" || { cat "$pictures/shop.log" >&2; failed=1; }
  wait "$hud_pid" || { cat "$pictures/hud.log" >&2; failed=1; }
  if (( failed )); then echo "make_content: failed: the pictures" >&2; exit 1; fi
}
step "animation clips"; quiet python3 "$root/tools/animation/make_clips.py"
# Track pieces before the levels: the level bake lays them out.
step "track pieces"; quiet python3 "$root/tools/track/make_pieces.py"
# The bar template before the bakes that lay out bar rows.
step "shop content"; quiet python3 "$root/tools/shop/make_shop_content.py"
step "multiplier row bake"; quiet bash "$root/tools/shop/bake_multiplier_row.sh" "$build"
wait_pictures
# Enemies, game content and the level bakes, then validation of the result.
step "enemies, game content, level bakes"; quiet bash "$root/tools/game/build_levels.sh" "$build"
# The picture of every level from above, for the README.
step "levels contact sheet"; quiet bash "$root/tools/track/make_contact_sheet.sh" "$build"
step "done"
