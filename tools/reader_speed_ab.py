#!/usr/bin/env python3
"""Times the question reader of two builds side by side, in turns.

usage: reader_speed_ab.py BENCH_A BENCH_B [ROUNDS]

BENCH_A and BENCH_B are two velmora_bench programs (e.g. build/bench/velmora_bench
and the same program built from another checkout). Each round runs
AskReader/FreeWordings once with A, then once with B (ABAB..., ROUNDS rounds,
3 by default), so that both meet the same load of a shared machine. Prints,
for every run, the free wordings' median, 99th percentile and worst and the
plain reading's median, in milliseconds; then for each build the median of
its rounds' figures, and the ratios A / B of those medians.
"""
import re
import statistics
import subprocess
import sys

LABEL = re.compile(r"free \d+ median ([\d.]+) ms p99 ([\d.]+) ms worst ([\d.]+) ms; "
                   r"plain \d+ median ([\d.]+) ms")
FIELDS = ("free median", "free p99", "free worst", "plain median")


def run_once(bench):
    out = subprocess.run([bench, "--benchmark_filter=AskReader/FreeWordings"], check=True,
                         capture_output=True, text=True).stdout
    found = LABEL.search(out)
    if found is None:
        sys.exit(f"{bench}: no AskReader/FreeWordings line in its output")
    return [float(x) for x in found.groups()]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    benches = {"A": sys.argv[1], "B": sys.argv[2]}
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    if rounds < 1:
        sys.exit("ROUNDS must be at least 1")
    figures = {"A": [], "B": []}
    print(f"A = {benches['A']}\nB = {benches['B']}")
    print(f"{'run':<6}" + "".join(f"{f:>14}" for f in FIELDS))
    for r in range(1, rounds + 1):
        for name in ("A", "B"):
            row = run_once(benches[name])
            figures[name].append(row)
            print(f"{name}{r:<5}" + "".join(f"{x:>14.3f}" for x in row), flush=True)
    medians = {name: [statistics.median(row[i] for row in rows) for i in range(len(FIELDS))]
               for name, rows in figures.items()}
    for name in ("A", "B"):
        print(f"{name} med " + "".join(f"{x:>14.3f}" for x in medians[name]))
    print("A / B " + "".join(f"{a / b:>14.2f}" if b > 0 else f"{'-':>14}"
                             for a, b in zip(medians["A"], medians["B"])))


if __name__ == "__main__":
    main()
