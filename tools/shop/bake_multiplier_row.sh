#!/usr/bin/env bash
# Writes assets/Prefabs/World/MultiplierRow.json: the row's authored fields
# from make_shop_content.py, then the row tool samples the colours, builds the
# bars and colours them. Only this bake writes the file, so running the shop
# generator alone leaves the finished row as it is.
#   tools/shop/bake_multiplier_row.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
edit="$build/tools/edit/pellomar-edit"
if [[ ! -x "$edit" ]]; then
  echo "bake_multiplier_row.sh: no editing tool at $edit (build the tools first)" >&2
  exit 2
fi
export PELLOMAR_ASSET_ROOT="$root/assets"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 "$root/tools/shop/make_shop_content.py" --unbaked-row "$tmp/MultiplierRow.json"
"$edit" "$tmp/MultiplierRow.json" --set CoinController.validateColors=true --set CoinController.validate=true \
  --run CoinController.ColorRow -o "$root/assets/Prefabs/World/MultiplierRow.json"
