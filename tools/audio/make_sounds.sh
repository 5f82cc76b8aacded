#!/usr/bin/env bash
# Synthesises the game's five effect sounds with sox, so every clip in
# assets/Audio/ is our own. Run again after tuning a recipe; the output is
# 16-bit mono 44.1 kHz WAV.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/assets/Audio"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 44100 -c 1 -b 16)
# Repeatable mode: the noise and dither generators start from a fixed seed, so
# the same recipe writes the same bytes (tools/make_content.sh checks that).
sox() { command sox -R "$@"; }

# Glass: a bright burst of noise over a few high pings that ring out.
sox -n "${fmt[@]}" "$tmp/g1.wav" synth 0.45 whitenoise gain -8 highpass 2500 fade q 0.002 0.45 0.4
sox -n "${fmt[@]}" "$tmp/g2.wav" synth 0.5 sine 3520 sine 4186 fade q 0.001 0.5 0.48 gain -14
sox -n "${fmt[@]}" "$tmp/g3.wav" synth 0.35 sine 5274 fade q 0.001 0.35 0.33 gain -16 pad 0.04
sox -m "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/g3.wav" "$out/glass.wav" norm -3

# Pike: a short metallic scrape that drops in pitch, with a dull body under it.
sox -n "${fmt[@]}" "$tmp/p1.wav" synth 0.18 whitenoise bandpass 1800 600 fade q 0.003 0.18 0.12 gain -6
sox -n "${fmt[@]}" "$tmp/p2.wav" synth 0.22 sine 900-300 fade q 0.002 0.22 0.18 gain -8
sox -m "$tmp/p1.wav" "$tmp/p2.wav" "$out/pike.wav" norm -3

# Coin: two quick bell tones rising a fourth.
sox -n "${fmt[@]}" "$tmp/c1.wav" synth 0.08 square 987.8 fade q 0.002 0.08 0.05 gain -12
sox -n "${fmt[@]}" "$tmp/c2.wav" synth 0.28 square 1318.5 fade q 0.002 0.28 0.26 gain -12
sox "$tmp/c1.wav" "$tmp/c2.wav" "$out/coin.wav" norm -4

# Throw: a whoosh, noise swept through a band that rises and falls.
sox -n "${fmt[@]}" "$tmp/t1.wav" synth 0.55 pinknoise bandpass 700 400 fade h 0.2 0.55 0.3 gain -4
sox -n "${fmt[@]}" "$tmp/t2.wav" synth 0.55 pinknoise bandpass 1400 500 fade h 0.3 0.55 0.2 gain -8
sox -m "$tmp/t1.wav" "$tmp/t2.wav" "$out/throw.wav" norm -3

# Hit: a low thump with a click on top.
sox -n "${fmt[@]}" "$tmp/h1.wav" synth 0.25 sine 140-45 fade q 0.001 0.25 0.2 gain -3
sox -n "${fmt[@]}" "$tmp/h2.wav" synth 0.03 whitenoise lowpass 3000 fade q 0.001 0.03 0.02 gain -10
sox -m "$tmp/h1.wav" "$tmp/h2.wav" "$out/hit.wav" norm -2

ls -l "$out"
