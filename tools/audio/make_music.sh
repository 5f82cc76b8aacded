#!/usr/bin/env bash
# Composes the game's music (a menu loop, seven zone loops, a victory and a
# defeat sting) into assets/Audio/Music/ as mono 22 kHz OGG. The composing is
# in make_music.py; sox encodes.
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/make_music.py"
