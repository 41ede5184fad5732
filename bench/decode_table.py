#!/usr/bin/env python3
"""Markdown table of decode_bench's JSON output (--benchmark_out): module,
limit and reporting-limit throughput per document kind, size and read
buffer, and the module's throughput as a ratio to each limit's, measured in
alternation (vs_limit, vs_reporting). With repetitions the medians are
used."""
import json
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


def mb_per_s(benchmark):
    """The benchmark's throughput in MB/s, or "-" where it did not run."""
    return f"{benchmark['bytes_per_second'] / 1e6:.0f}" if benchmark else "-"


def main(path):
    with open(path) as f:
        report = json.load(f)
    r = results(report)
    cases = [case for side, case in r if side == "decode"]
    print("| document | size | buffer | limit MB/s | reporting limit MB/s"
          " | module MB/s | module / limit | module / reporting limit |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        kind, size, buffer = case.split("/")
        decode = r[("decode", case)]
        print(f"| {kind} | {size} | {buffer} | {mb_per_s(r.get(('limit', case)))} |"
              f" {mb_per_s(r.get(('reporting', case)))} | {mb_per_s(decode)} |"
              f" {decode['vs_limit']:.2f} | {decode['vs_reporting']:.2f} |")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: decode_table.py DECODE_BENCH.json")
    main(sys.argv[1])
