#!/usr/bin/env python3
"""Markdown table of decode_bench's JSON output (--benchmark_out): module and
limit throughput per document kind, size and read buffer, and the module's
throughput as a ratio to the limit's, measured in alternation (vs_limit).
With repetitions the medians are used."""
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


def main(path):
    with open(path) as f:
        report = json.load(f)
    r = results(report)
    cases = [case for side, case in r if side == "decode"]
    print("| document | size | buffer | limit MB/s | module MB/s | module / limit |")
    print("|---|---:|---:|---:|---:|---:|")
    for case in cases:
        kind, size, buffer = case.split("/")
        decode, limit = r[("decode", case)], r.get(("limit", case))
        limit_text = f"{limit['bytes_per_second'] / 1e6:.0f}" if limit else "-"
        print(f"| {kind} | {size} | {buffer} | {limit_text} |"
              f" {decode['bytes_per_second'] / 1e6:.0f} | {decode['vs_limit']:.2f} |")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: decode_table.py DECODE_BENCH.json")
    main(sys.argv[1])
