#!/usr/bin/env python3
"""The Python package's figures, in one run (bench/python.sh runs it with
the release build's package):

  text       Document.text of a 64 MB document against `owconvert --to
             text` on it (best of RUNS wall times each; Python's measured
             in the process, the module loaded, and as a whole `python -c`
             process)
  small      10,000 documents of 4 KB opened and read (.text, and
             .paragraphs) in one process pinned to one processor:
             documents per second
  threads    400 documents of 256 KB, .text on 1, 2 and 4 threads of one
             process: the speed-up over one thread
  dask       2,000 documents of 100 KB converted to text by owreader.dask
             on a LocalCluster of 1 and of 4 worker processes (one thread
             each), outputs on a memory file system: the speed-up

Documents come from the writer's generator (ow_bench_document) and are
kept in DATA between runs.

Usage: python_bench.py --bin BIN --data DATA [--runs N] [--out-dir DIR]
       [--quick] [MEASURE ...]

--quick takes a few documents of a few kilobytes for each measure, so that
a test can see the benchmark run; its figures mean nothing.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import owreader

KINDS = ("prose", "tabs", "attributes", "rulers")

# Each measure's documents: (count, size), and with --quick.
SIZES = {"text": ((1, "64M"), (1, "64K")), "small": ((10_000, "4K"), (20, "4K")),
         "threads": ((400, "256K"), (8, "16K")), "dask": ((2000, "100K"), (8, "4K"))}


def documents(args, measure: str) -> tuple[int, str]:
    """The count and size of the measure's documents."""
    return SIZES[measure][1 if args.quick else 0]


def label(size: str) -> str:
    """A size as the tables write it: 64 MB, 4 KB."""
    return f"{size[:-1]} {size[-1]}B"


def make_documents(bin_dir: Path, folder: Path, count: int, size: str,
                   kinds: tuple[str, ...] = KINDS) -> list[Path]:
    """`count` documents of the writer's kinds in turn, each with its own
    seed, made once."""
    paths = [folder / f"doc-{i:05d}.ow" for i in range(count)]
    made = folder.with_name(folder.name + ".complete")  # beside: the folder holds documents only
    if made.exists():
        return paths
    folder.mkdir(parents=True, exist_ok=True)
    tool = str(bin_dir / "ow_bench_document")
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        list(pool.map(lambda i: subprocess.run(
            [tool, kinds[i % len(kinds)], size, str(paths[i]), str(i + 1)], check=True),
            range(count)))
    made.touch()
    return paths


def best(runs: int, work) -> float:
    """The shortest of `runs` wall times of work(), in seconds."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def read_all(paths) -> None:
    for path in paths:
        path.read_bytes()  # into the page cache


def measure_text(args) -> None:
    _, size = documents(args, "text")
    print(f"Document.text of a {label(size)} document against owconvert --to text "
          f"(best of {args.runs}, seconds)\n")
    print("| document | owconvert --to text | Document.text | ratio | "
          "python -c process | ratio |")
    print("|---|---:|---:|---:|---:|---:|")
    for kind in ("prose", "tabs"):
        [path] = make_documents(args.bin, args.data / f"python-text-{kind}-{size}", 1, size,
                                (kind,))
        read_all([path])
        with open(os.devnull, "wb") as null:
            converter = best(args.runs, lambda: subprocess.run(
                [str(args.bin / "owconvert"), "--to", "text", str(path)], stdout=null,
                check=True))
            process = best(args.runs, lambda: subprocess.run(
                [sys.executable, "-c", "import owreader, sys; owreader.open(sys.argv[1]).text",
                 str(path)], stdout=null, check=True))
        owreader.open(path).text  # the module loaded
        text = best(args.runs, lambda: owreader.open(path).text)
        print(f"| {kind} | {converter:.3f} | {text:.3f} | {text / converter:.2f} | "
              f"{process:.3f} | {process / converter:.2f} |")
    print()


def measure_small(args) -> None:
    count, size = documents(args, "small")
    distinct = make_documents(args.bin, args.data / f"python-small-{size}",
                              min(count, 200), size)
    # The files, the distinct documents over and over.
    folder = args.data / f"python-small-{size}-{count}"
    paths = [folder / f"doc-{i:05d}.ow" for i in range(count)]
    made = folder.with_name(folder.name + ".complete")
    if not made.exists():
        folder.mkdir(parents=True, exist_ok=True)
        for i, path in enumerate(paths):
            shutil.copyfile(distinct[i % len(distinct)], path)
        made.touch()
    read_all(paths)
    cpu = min(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    owreader.open(paths[0]).text
    print(f"{count:,} documents of {label(size)} in one process on one processor "
          f"(best of {args.runs})\n")
    print("| read | seconds | documents per second |")
    print("|---|---:|---:|")
    for name, read in (("open(path).text", lambda p: owreader.open(p).text),
                       ("open(path).paragraphs", lambda p: owreader.open(p).paragraphs)):
        seconds = best(args.runs, lambda: [read(path) for path in paths])
        print(f"| {name} | {seconds:.3f} | {len(paths) / seconds:,.0f} |")
    os.sched_setaffinity(0, set(range(os.cpu_count() or 1)))
    print()


def measure_threads(args) -> None:
    count, size = documents(args, "threads")
    paths = make_documents(args.bin, args.data / f"python-threads-{size}", count, size)
    read_all(paths)
    owreader.open(paths[0]).text
    print(f"{count:,} documents of {label(size)}, Document.text on threads (best of {args.runs})\n")
    print("| threads | seconds | speed-up |")
    print("|---:|---:|---:|")
    one = None
    for threads in (1, 2, 4):
        with concurrent.futures.ThreadPoolExecutor(threads) as pool:
            seconds = best(args.runs, lambda: list(pool.map(
                lambda p: owreader.open(p).text, paths)))
        one = one or seconds
        print(f"| {threads} | {seconds:.3f} | {one / seconds:.2f} |")
    print()


def measure_dask(args) -> None:
    import distributed
    import owreader.dask

    count, size = documents(args, "dask")
    paths = make_documents(args.bin, args.data / f"python-dask-{size}", count, size)
    read_all(paths)
    runs = min(args.runs, 3)
    print(f"{count:,} documents of {label(size)} to text with owreader.dask on a LocalCluster "
          f"(best of {runs}; the cluster started beforehand)\n")
    print("| workers | seconds | speed-up |")
    print("|---:|---:|---:|")
    one = None
    for workers in (1, 4):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                      processes=True, dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            def convert():
                out = tempfile.mkdtemp(dir=args.out_dir)
                table = owreader.dask.convert(paths[0].parent, out, client=client)
                assert all(row.status == "converted" for row in table)
                shutil.rmtree(out)
            convert()  # every worker has imported the package
            seconds = best(runs, convert)
        one = one or seconds
        print(f"| {workers} | {seconds:.3f} | {one / seconds:.2f} |")
    print()


MEASURES = {"text": measure_text, "small": measure_small, "threads": measure_threads,
            "dask": measure_dask}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", type=Path, required=True, help="the build's programs")
    parser.add_argument("--data", type=Path, required=True, help="where documents are kept")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out-dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                        help="where the Dask run writes (default: a memory file system)")
    parser.add_argument("--quick", action="store_true",
                        help="a few small documents each, to see that it runs")
    parser.add_argument("measures", nargs="*", metavar="MEASURE",
                        help=f"any of {', '.join(MEASURES)} (default: all)")
    args = parser.parse_args()
    unknown = set(args.measures) - set(MEASURES)
    if unknown:
        parser.error(f"unknown measure {', '.join(sorted(unknown))}")
    print(f"owreader from {Path(owreader.__file__).parent}; module {owreader.module_info().path}\n")
    for name in args.measures or MEASURES:
        MEASURES[name](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
