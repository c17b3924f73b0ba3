#!/usr/bin/env python3
"""Times benchmarks of two builds side by side, in turns.

usage: bench_ab.py BENCH_A BENCH_B FILTER [ROUNDS]

BENCH_A and BENCH_B are two velmora_bench programs (e.g. build-bench/bench/velmora_bench
and the same program built from another checkout). Each round runs the
benchmarks that FILTER (a --benchmark_filter pattern, e.g. 'EdgeList|^Refused/')
selects once with A, then once with B (ABAB..., ROUNDS rounds, 5 by default),
so that both meet the same load of a shared machine. Prints, for every
benchmark, each run's time in milliseconds; then for each build the median
and the worst of its rounds, and the ratio A / B of the medians and of the
worsts. The load average is printed before and after the runs.
"""
import json
import os
import statistics
import subprocess
import sys


def run_once(bench, pattern):
    out = subprocess.run([bench, f"--benchmark_filter={pattern}", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        times[b["run_name"]] = (b["real_time"] * unit, b.get("label", ""))
    if not times:
        sys.exit(f"{bench}: no benchmark matches {pattern!r}")
    return times


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    benches = {"A": sys.argv[1], "B": sys.argv[2]}
    pattern = sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) == 5 else 5
    if rounds < 1:
        sys.exit("ROUNDS must be at least 1")
    print(f"A = {benches['A']}\nB = {benches['B']}\nload before: {os.getloadavg()}")
    runs = {"A": [], "B": []}
    for r in range(1, rounds + 1):
        for name in ("A", "B"):
            runs[name].append(run_once(benches[name], pattern))
            print(f"round {r} {name}: " + ", ".join(f"{t:.1f}" for t, _ in runs[name][-1].values()), flush=True)
    print(f"load after: {os.getloadavg()}")
    cases = [c for c in runs["A"][0] if all(c in run for side in runs.values() for run in side)]
    width = max(len(c) for c in cases)
    print(f"{'case':<{width}} {'A med':>8} {'A worst':>8} {'B med':>8} {'B worst':>8} {'med A/B':>8} {'worst A/B':>9}")
    for c in cases:
        a = [run[c][0] for run in runs["A"]]
        b = [run[c][0] for run in runs["B"]]
        am, bm = statistics.median(a), statistics.median(b)
        print(f"{c:<{width}} {am:>8.1f} {max(a):>8.1f} {bm:>8.1f} {max(b):>8.1f} {am / bm:>8.2f} {max(a) / max(b):>9.2f}")
    for name in ("A", "B"):
        print(f"{name} labels: " + "; ".join(f"{c.split('/iterations')[0]}: {runs[name][-1][c][1]}" for c in cases))


if __name__ == "__main__":
    main()
