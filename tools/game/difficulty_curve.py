#!/usr/bin/env python3
"""Measures how hard the zones are, by letting the headless pilot play them.

    tools/game/difficulty_curve.py [--build DIR] [--jobs 4] [--skill 0.5] [--seeds 10] [--full-seeds 5]

Two measurements, run side by side (at most --jobs games at a time, on cores
2 to 14 so the machine's first cores stay free):
  - the curve: for each zone and seed, the weaker pilot (--pilot-skill) plays
    from the zone's first level (the tester's "SetLevel N") until it has had a
    result for each of the zone's five levels, or ZONE_TRIES results; the play
    report's zone summary gives the first tries and how many were won (a fall
    ends a run, so a first try is won only without one; the wins that took
    revives are shown beside);
  - the full game: for each of --full-seeds seeds, the best pilot plays all 37
    levels from a fresh save; every level should be won in 20 to 60 s.
Prints one table per measurement (Markdown, for docs/levels.md) and exits 1
when an acceptance rule fails: zone 7 at least 20 points below zone 1, no zone
more than 10 points easier than the one before, every level of the full game
won within 20 to 60 s.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ZONES = 7
LEVELS_PER_ZONE = 5
ALL_LEVELS = 2 + ZONES * LEVELS_PER_ZONE
# A zone run stops after this many results: the five levels and two retries.
ZONE_TRIES = 7
SECONDS = (20.0, 60.0)


def run_game(binary, folder, name, args):
    """One headless game; returns (its report or None, wall seconds, peak kB, output)."""
    report = os.path.join(folder, name + ".json")
    save = os.path.join(folder, name + ".db")
    command = ["taskset", "-c", "2-14", "/usr/bin/time", "-f", "PEAK_KB %M", binary, "--headless", "--autoplay",
               "--save", save, "--report", report] + args
    start = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True)
    wall = time.monotonic() - start
    peak = 0
    for line in done.stderr.splitlines():
        if line.startswith("PEAK_KB "):
            peak = int(line.split()[1])
    try:
        with open(report) as f:
            data = json.load(f)
    except (OSError, ValueError):
        data = None
    return data, wall, peak, done.stdout + done.stderr


def zone_run(binary, folder, zone, seed, skill):
    start_level = (zone - 1) * LEVELS_PER_ZONE
    args = ["--seed", str(seed), "--pilot-skill", str(skill), "--levels", str(ZONE_TRIES),
            "--tester", f"SetLevel {start_level}"]
    data, _wall, _peak, output = run_game(binary, folder, f"zone{zone}_seed{seed}", args)
    if data is None:
        return zone, seed, None, output
    # Only the zone asked for: a run that gets through early goes on into the next.
    first, won, clean, falls = 0, 0, 0, 0
    seen = set()
    for level in data["levels"]:
        if level["tutorial"] or level["zone"] != zone:
            continue
        if level["number"] in seen:
            continue
        seen.add(level["number"])
        first += 1
        won += level["result"] == "won"
        clean += level["result"] == "won" and level["falls"] == 0
        falls += level["falls"]
    return zone, seed, (first, won, clean, falls), output


def full_run(binary, folder, seed):
    args = ["--seed", str(seed), "--levels", str(ALL_LEVELS)]
    data, wall, peak, output = run_game(binary, folder, f"full_seed{seed}", args)
    return seed, data, wall, peak, output


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--skill", type=float, default=0.5)
    parser.add_argument("--seeds", type=int, default=10, help="seeds 1..N for the curve")
    parser.add_argument("--full-seeds", type=int, default=5, help="seeds 1..N for the full game (0: skip it)")
    parser.add_argument("--keep", help="keep the reports and saves in this folder")
    parser.add_argument("--zones", default=",".join(str(z) for z in range(1, ZONES + 1)),
                        help="the zones to measure, e.g. 1,7")
    options = parser.parse_args()
    binary = os.path.join(options.build, "game", "pellomar")
    if not os.path.exists(binary):
        sys.exit(f"difficulty_curve: no game at {binary}; build first")
    zones = [int(z) for z in options.zones.split(",") if z]
    ok = True
    scratch = None if options.keep else tempfile.TemporaryDirectory(prefix="pellomar-curve-")
    folder = options.keep or scratch.name
    os.makedirs(folder, exist_ok=True)
    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        # The long full-game runs first, so they do not end the measurement alone.
        fulls = [pool.submit(full_run, binary, folder, s) for s in range(1, options.full_seeds + 1)]
        curve = [pool.submit(zone_run, binary, folder, z, s, options.skill)
                 for z in zones for s in range(1, options.seeds + 1)]
        by_zone = {z: [0, 0, 0, 0] for z in zones}
        for future in curve:
            zone, seed, tally, output = future.result()
            if tally is None:
                print(f"zone {zone} seed {seed}: no report\n{output[-2000:]}", file=sys.stderr)
                ok = False
                continue
            for i, n in enumerate(tally):
                by_zone[zone][i] += n
        print(f"Curve: pilot skill {options.skill}, seeds 1-{options.seeds}, each zone from its first level\n")
        print("| zone | first tries | won (no fall) | share won | won with revives | share | falls a try |")
        print("|---|---|---|---|---|---|---|")
        shares = {}
        for zone in zones:
            tries, won, clean, falls = by_zone[zone]
            shares[zone] = 100.0 * clean / tries if tries else 0.0
            revived = 100.0 * won / tries if tries else 0.0
            print(f"| {zone} | {tries} | {clean} | {shares[zone]:.0f}% | {won} | {revived:.0f}% "
                  f"| {falls / tries if tries else 0:.2f} |")
        if 1 in shares and ZONES in shares and shares[ZONES] > shares[1] - 20.0:
            print(f"\nshare of first tries won: zone {ZONES} is not 20 points below zone 1")
            ok = False
        for zone in zones:
            if zone - 1 in shares and shares[zone] > shares[zone - 1] + 10.0:
                print(f"\nshare of first tries won: zone {zone} is more than 10 points easier than zone {zone - 1}")
                ok = False
        if fulls:
            print(f"\nFull game: pilot skill 1, {ALL_LEVELS} levels from a fresh save\n")
            print("| seed | won | lost | shortest level | longest level | game s | real-time factor | peak MB |")
            print("|---|---|---|---|---|---|---|---|")
        for future in fulls:
            seed, data, wall, peak, output = future.result()
            if data is None:
                print(f"full game seed {seed}: no report\n{output[-2000:]}", file=sys.stderr)
                ok = False
                continue
            levels = data["levels"]
            won = sum(1 for level in levels if level["result"] == "won")
            seconds = [level["seconds"] for level in levels]
            total = sum(seconds)
            print(f"| {seed} | {won} | {len(levels) - won} | {min(seconds):.1f} s | {max(seconds):.1f} s "
                  f"| {total:.0f} | {total / wall:.1f} | {peak / 1024:.0f} |")
            outside = [(level["number"], level["seconds"]) for level in levels
                       if not SECONDS[0] <= level["seconds"] <= SECONDS[1]]
            if won < ALL_LEVELS or len(levels) < ALL_LEVELS or outside:
                ok = False
                for number, s in outside:
                    print(f"  seed {seed}: level {number} took {s:.1f} s")
    if scratch:
        scratch.cleanup()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
