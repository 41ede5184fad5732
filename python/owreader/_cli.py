"""python -m owreader: a small owconvert.

Converts each FILE into the chosen format: to standard output, to the file
-o names, or below --out-dir (a file's output keeps its name with the
format's extension; -r converts the files below a directory, keeping their
paths). Messages are one line on standard error naming the file; the exit
status is 0 when every document converted, 1 when one failed, ended early
or was refused (--strict), 2 for a usage error and 3 when the filter
module cannot be loaded.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import os
import signal
import sys
import typing

from . import _native
from ._convert import Job, Outcome, Settings, convert_file
from ._document import formats
from ._errors import ModuleError
from ._files import Listing, list_jobs

PROGRAM = "owreader"
ENCODINGS = ("cp437", "cp850", "latin1")


def _parser() -> argparse.ArgumentParser:
    names = ", ".join(formats())
    parser = argparse.ArgumentParser(
        prog="python -m owreader", description=__doc__.split("\n\n")[1],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+", metavar="FILE",
                        help="a document, - for standard input, or a directory with -r")
    parser.add_argument("--to", default="text", metavar="FORMAT",
                        help=f"the output format: {names} (default text)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("-o", "--output", metavar="OUT",
                       help="the output file for one document (- standard output)")
    where.add_argument("--out-dir", metavar="DIR",
                       help="write each document's output below DIR, making it as needed")
    parser.add_argument("-r", "--recursive", action="store_true",
                        help="convert the files below directories")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, metavar="N",
                        help="documents converted at once, on threads (default: one per processor)")
    parser.add_argument("--encoding", default="cp437", type=str.lower, choices=ENCODINGS,
                        help="the code page of the text (default cp437)")
    parser.add_argument("--fragment", action="store_true",
                        help="html: write only the document's <article>")
    parser.add_argument("--no-header-footer", action="store_true",
                        help="leave the header and footer out")
    parser.add_argument("--strict", action="store_true",
                        help="convert only OfficeWriter documents")
    parser.add_argument("-q", "--quiet", action="store_true", help="print no warnings")
    return parser


def _say(name: str, text: str) -> None:
    """One line naming the file, as owconvert shows its name: a name with a
    line break is quoted, one that is no UTF-8 keeps its bytes."""
    shown = os.fsdecode(_native.printable_name(os.fsencode(name)))
    line = f"{PROGRAM}: {shown}: {text}\n"
    sys.stderr.flush()
    sys.stderr.buffer.write(os.fsencode(line))
    sys.stderr.buffer.flush()


def _report(outcome: Outcome, quiet: bool) -> bool:
    """Prints what became of a document; True when it converted."""
    if not quiet:
        for warning in outcome.warnings:
            _say(outcome.path, "warning: " + warning)
    if outcome.status == "ended_early":
        _say(outcome.path, "warning: " + outcome.message)
    elif outcome.status == "failed":
        _say(outcome.path, outcome.message)
    elif outcome.status == "skipped":
        _say(outcome.path, outcome.message + "; not converted (--strict)")
    return outcome.status == "converted"


def _listing(parser: argparse.ArgumentParser, args: argparse.Namespace, extension: str
             ) -> Listing:
    if args.out_dir is not None:
        return list_jobs(args.files, args.out_dir, extension, args.recursive)
    if len(args.files) > 1:
        parser.error("several documents need --out-dir")
    if args.recursive and os.path.isdir(args.files[0]):
        parser.error("converting a directory needs --out-dir")
    listing = list_jobs(args.files, None, extension, False)
    output = None if args.output in (None, "-") else args.output
    return Listing([entry._replace(output=output) if isinstance(entry, Job) else entry
                    for entry in listing.entries])


def main(argv: typing.Sequence[str] | None = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    known = formats()
    format = args.to.lower()
    if format not in known:
        parser.error(f"unknown format '{args.to}' (one of {', '.join(known)})")
    if args.jobs < 1:
        parser.error("--jobs takes a number from 1")
    if args.out_dir in ("", "-"):
        parser.error(f"--out-dir needs a directory name, not '{args.out_dir}' "
                     "(-o - writes one document to standard output)")
    to_stdout = args.out_dir is None and args.output in (None, "-")
    if to_stdout and format in _native.binary_formats() and sys.stdout.isatty():
        parser.error(f"{format} output is binary and not written to a terminal: "
                     "give -o FILE or --out-dir")
    listing = _listing(parser, args, known[format])
    settings = Settings(format=format, encoding=args.encoding,
                        header_footer=not args.no_header_footer, strict=args.strict,
                        fragment=args.fragment, make_directories=args.out_dir is not None)
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            outcomes = list(pool.map(lambda job: convert_file(job, settings), listing.jobs))
    except ModuleError as error:
        print(f"{PROGRAM}: cannot load the filter module: {error}", file=sys.stderr)
        return 3
    converted = all([_report(outcome, args.quiet) for outcome in listing.table(outcomes)])
    _write_out([outcome.data for outcome in outcomes if outcome.data is not None])
    return 0 if converted else 1


def _write_out(outputs: list[bytes]) -> None:
    """Writes the outputs to standard output; a reader that went away
    (``| head``) ends the program by SIGPIPE, as owconvert ends, with no
    traceback."""
    try:
        for data in outputs:
            sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
    except BrokenPipeError:
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        os.kill(os.getpid(), signal.SIGPIPE)
