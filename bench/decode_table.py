#!/usr/bin/env python3
"""Markdown table of decode_bench's JSON output (--benchmark_out): module,
limit and reporting-limit throughput per document kind, size and read
buffer, and the module's throughput as a ratio to each limit's, measured in
alternation (vs_limit, vs_reporting).

Each file is one process. Where the libraries land in memory changes from
one process to the next, and with it the ratios (by as much as 15 %), so
every figure is the median over the files given; within a file, the median
of its repetitions where it has them."""
import json
import statistics
import sys


def results(report):
    """{(side, case): benchmark}, medians where there are aggregates."""
    found, medians = {}, {}
    for b in report["benchmarks"]:
        side, _, case = b["run_name"].partition("/")
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[(side, case)] = b
        else:
            found.setdefault((side, case), b)
    return medians or found


def values(runs, key, side, case):
    """key of every run that measured (side, case)."""
    return [r[(side, case)][key] for r in runs if (side, case) in r]


def median(runs, key, side, case):
    """The median of key over the runs that measured (side, case), or None."""
    found = values(runs, key, side, case)
    return statistics.median(found) if found else None


def ratio(runs, key, case):
    """The median ratio, and its range where the processes differ."""
    found = values(runs, key, "decode", case)
    text = f"{statistics.median(found):.2f}"
    low, high = f"{min(found):.2f}", f"{max(found):.2f}"
    return text if low == high else f"{text} ({low}–{high})"


def mb_per_s(value):
    return "-" if value is None else f"{value / 1e6:.0f}"


def main(paths):
    runs = []
    for path in paths:
        with open(path) as f:
            runs.append(results(json.load(f)))
    cases = list(dict.fromkeys(case for r in runs for side, case in r if side == "decode"))
    print(f"Medians of {len(runs)} processes; the ratios' range in brackets.")
    print()
    print("| document | size | buffer | limit MB/s | reporting limit MB/s"
          " | module MB/s | module / limit | module / reporting limit |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        kind, size, buffer = case.split("/")
        speed = {side: median(runs, "bytes_per_second", side, case)
                 for side in ("limit", "reporting", "decode")}
        print(f"| {kind} | {size} | {buffer} | {mb_per_s(speed['limit'])} |"
              f" {mb_per_s(speed['reporting'])} | {mb_per_s(speed['decode'])} |"
              f" {ratio(runs, 'vs_limit', case)} | {ratio(runs, 'vs_reporting', case)} |")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: decode_table.py DECODE_BENCH.json...")
    main(sys.argv[1:])
