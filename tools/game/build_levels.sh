#!/usr/bin/env bash
# Writes the enemy templates (make_enemies.py) and the game's content
# (make_game_content.py), then runs the editing tool on every level: the track
# builder lays the track pieces, the coin row samples its gradient, lays out
# its multiplier bars and colours them, and the route length is measured.
# The other levels (assets/CPILevels/, staging levels for the tester panel) go
# through the same passes. Levels hold the enemies, pieces and bars as placed copies of their templates.
# It reads the track pieces (tools/track/make_pieces.py) and the bar template
# (tools/shop/make_shop_content.py) from assets/: tools/make_content.sh runs
# every generator in order.
#   tools/game/build_levels.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
edit="$build/tools/edit/pellomar-edit"
if [[ ! -x "$edit" || ! -x "$build/game/pellomar" ]]; then
  echo "build_levels.sh: no editing tool or game under $build (build them first)" >&2
  exit 2
fi
# The tools load templates from this tree's assets, wherever they were built.
export PELLOMAR_ASSET_ROOT="$root/assets"
python3 "$root/tools/enemies/make_enemies.py"
# The levels, player and main scene are written unbaked and baked just below.
python3 "$root/tools/game/make_game_content.py" --unbaked
# The circular power-up's collider ring, in its template and where the player embeds it.
"$edit" "$root/assets/Prefabs/Weapons/Circular.json" --set 'CircularWeapon/Ring:CircularColliderGenerator.amount=12'
"$edit" "$root/assets/Prefabs/Player.json" --set 'Player/Weapon/Pole/CircularWeapon/Ring:CircularColliderGenerator.amount=12'
"$edit" "$root/assets/Scenes/Main.json" --set 'Player/Weapon/Pole/CircularWeapon/Ring:CircularColliderGenerator.amount=12'
bake_level() {
  local file="$1" name
  name="$(basename "$file" .json)"
  local weapon_edits
  mapfile -t weapon_edits < <(python3 "$root/tools/game/weapons_content.py" edits "$name")
  "$edit" "$file" --set 'MapMaker.generateMap=true' \
    --set "$name/MultiplierRow:CoinController.validateColors=true" \
    --set "$name/MultiplierRow:CoinController.validate=true" \
    --run "$name/MultiplierRow:CoinController.ColorRow" \
    --set 'MapController.validateDistance=true' \
    ${weapon_edits[@]+"${weapon_edits[@]}"}
}
export -f bake_level
export root edit
# Each level's bake reads only templates and writes only its own file, so two
# run at once (PELLOMAR_CONTENT_JOBS sets how many).
printf '%s\0' "$root"/assets/TutorialLevels/*.json "$root"/assets/Levels/*.json "$root"/assets/CPILevels/*.json |
  xargs -0 -n1 -P "${PELLOMAR_CONTENT_JOBS:-2}" bash -c 'bake_level "$1"' bake_level
"$build/game/pellomar" --validate "$root"/assets/Scenes/*.json "$root"/assets/Prefabs/Player.json \
  "$root"/assets/TutorialLevels/*.json "$root"/assets/Levels/*.json "$root"/assets/CPILevels/*.json
