#!/usr/bin/env python3
"""Runs the benchmark programs of a build and prints each figure of
bench/goals.json against its goal. Called by bench/run.sh (docs/benchmarks.md).

Each program runs once, with every benchmark in it repeated and the
repetitions interleaved at random, so the two sides of a ratio share the
same stretch of machine time. A figure is the median of its repetitions; a
ratio is the median of one side over the median of the other, both from
that one run.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
from pathlib import Path

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def bench_programs(bench_dir):
    """Every benchmark program built under <build>/bench, as paths relative to it."""
    found = []
    for path in sorted(bench_dir.rglob("*")):
        if "CMakeFiles" in path.parts or not path.is_file() or not os.access(path, os.X_OK):
            continue
        if path.suffix in (".json", ".sh", ".py", ".txt", ".cmake"):
            continue
        found.append(path.relative_to(bench_dir).as_posix())
    return found


def run_program(build, program, options, repetitions, cpus, raw_dir):
    out = raw_dir / (program.replace("/", "_") + ".json")
    command = [str(build / "bench" / program),
               f"--benchmark_repetitions={options.get('repetitions', repetitions)}",
               "--benchmark_enable_random_interleaving=true", "--benchmark_display_aggregates_only=true",
               f"--benchmark_out={out}", "--benchmark_out_format=json"]
    if "filter" in options:
        command.append(f"--benchmark_filter={options['filter']}")
    if cpus:
        command = ["taskset", "-c", cpus] + command
    env = dict(os.environ)
    env.update(options.get("env", {}))
    print(f"== {program}", flush=True)
    # The programs' own summaries go to the terminal; the figures come from the JSON.
    result = subprocess.run(command, cwd=build, env=env)
    if result.returncode != 0:
        print(f"bench/run.sh: {program} failed with exit status {result.returncode}", file=sys.stderr)
        return None
    with open(out) as f:
        return json.load(f)


def samples(doc, name, value):
    """One value per repetition of benchmark `name`: a time in seconds or a counter."""
    found = []
    if doc is None:
        return found
    for b in doc.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("run_name") != name or b.get("error_occurred"):
            continue
        if value in ("real_time", "cpu_time"):
            found.append(b[value] * TIME_UNITS[b.get("time_unit", "ns")])
        elif value in b:
            found.append(float(b[value]))
    return found


def in_unit(seconds_or_value, value, unit):
    if value in ("real_time", "cpu_time"):
        return seconds_or_value / TIME_UNITS[unit]
    return seconds_or_value


def measure(figure, docs):
    doc = docs.get(figure["bench"])
    value = figure.get("value", "real_time")
    top = samples(doc, figure["name"], value)
    if not top:
        return None
    measured = statistics.median(top)
    if "over" in figure:
        below = samples(doc, figure["over"]["name"], figure["over"].get("value", value))
        if not below or statistics.median(below) == 0:
            return None
        return measured / statistics.median(below)
    return in_unit(measured, value, figure["unit"])


def within(measured, goal, direction):
    if measured is None:
        return None
    return measured <= goal if direction == "at_most" else measured >= goal


def fmt(x):
    if x is None:
        return "n/a"
    if abs(x) >= 100:
        return f"{x:.0f}"
    if abs(x) >= 10:
        return f"{x:.1f}"
    return f"{x:.3g}" if abs(x) < 1 else f"{x:.2f}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--goals", required=True)
    p.add_argument("--cpus", default="")
    p.add_argument("--repetitions", type=int)
    p.add_argument("--only", default="")
    a = p.parse_args()

    build = Path(a.build).resolve()
    with open(a.goals) as f:
        goals = json.load(f)
    repetitions = a.repetitions or goals.get("repetitions", 5)
    bench_dir = build / "bench"
    raw_dir = bench_dir / "raw"
    raw_dir.mkdir(parents=True, exist_ok=True)

    programs = bench_programs(bench_dir)
    if a.only:
        programs = [x for x in programs if re.search(a.only, x)]
    wanted = {f["bench"] for f in goals["figures"] if not a.only or re.search(a.only, f["bench"])}
    missing = sorted(wanted - set(programs))
    if missing:
        print("bench/run.sh: goals name programs that were not built: " + ", ".join(missing), file=sys.stderr)
        return 1

    docs = {}
    failed = []
    for program in programs:
        options = goals.get("programs", {}).get(program, {})
        doc = run_program(build, program, options, repetitions, a.cpus, raw_dir)
        if doc is None:
            failed.append(program)
        docs[program] = doc

    rows = []
    for figure in goals["figures"]:
        if figure["bench"] not in programs:
            continue
        measured = measure(figure, docs)
        rows.append({"figure": figure["figure"], "goal": figure["goal"], "measured": measured,
                     "unit": figure["unit"], "within": within(measured, figure["goal"], figure["direction"]),
                     "direction": figure["direction"]})

    results = [{k: r[k] for k in ("figure", "goal", "measured", "unit", "within")} for r in rows]
    with open(bench_dir / "results.json", "w") as f:
        json.dump(results, f, indent=2)
        f.write("\n")

    head = ("figure", "goal", "measured", "unit", "within goal")
    table = [head]
    for r in rows:
        sign = "<=" if r["direction"] == "at_most" else ">="
        verdict = "not measured" if r["within"] is None else ("yes" if r["within"] else "NO")
        table.append((r["figure"], f"{sign} {r['goal']:g}", fmt(r["measured"]), r["unit"], verdict))
    widths = [max(len(row[i]) for row in table) for i in range(len(head))]
    print()
    for n, row in enumerate(table):
        print("  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) if i < 4 else cell
                        for i, cell in enumerate(row)).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))
    print(f"\n{sum(1 for r in rows if r['within'])} of {len(rows)} figures within goal; "
          f"written to {bench_dir / 'results.json'}")
    if failed:
        print("bench/run.sh: these programs failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
