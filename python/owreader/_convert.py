"""Converting one document file into one output, as owconvert does, with
its outcome in owconvert's words: what the command-line tool and
owreader.dask share."""

from __future__ import annotations

import os
import sys
import time
import typing

from ._document import open as open_document
from ._errors import NotADocument

#: What became of an input.
STATUSES = ("converted", "ended_early", "failed", "skipped")


class Settings(typing.NamedTuple):
    """How every document of a run is converted."""

    format: str = "text"
    encoding: str = "cp437"
    header_footer: bool = True
    strict: bool = False
    fragment: bool = False
    make_directories: bool = True  # an output's missing directories are made


class Job(typing.NamedTuple):
    """One input and where its output goes."""

    input: str                  # a path, or "-" for standard input
    output: str | None          # None: the output is returned (or goes to standard output)
    title: str = "Document"     # the HTML page's title


class Outcome(typing.NamedTuple):
    """What became of one input: a row of a run's table, like a line of
    owconvert's manifest."""

    path: str                      # the input
    status: str                    # "converted", "ended_early", "failed" or "skipped"
    message: str                   # why it failed, ended early or was skipped; "" if converted
    warnings: tuple[str, ...]      # doubts about an input that was converted
    output: str | None             # the file written, if any
    seconds: float                 # the time the input took
    end_offset: int | None = None  # where the data ended, for "ended_early"
    data: bytes | None = None      # the output, when it was returned rather than written


def failed(path: str, why: str) -> Outcome:
    """The row of an input that gives no document to convert."""
    return Outcome(path, "failed", why, (), None, 0.0)


def reason(error: OSError) -> str:
    """The system's reason, starting in lower case: "no such file or directory"."""
    text = os.strerror(error.errno) if error.errno else str(error)
    return text[:1].lower() + text[1:]


def open_error(error: OSError) -> str:
    """owconvert's words for a file that cannot be opened or read."""
    if isinstance(error, FileNotFoundError):
        return "no such file"
    if isinstance(error, PermissionError):
        return "cannot read it: permission denied"
    if isinstance(error, IsADirectoryError):
        return "is a directory (use -r to convert the documents in it)"
    return "cannot open it: " + reason(error)


def ended_early_message(offset: int, size: int) -> str:
    if size > 0xFFFFFFFF:
        return (f"ended early at offset {offset} (the filter counts offsets modulo 4 GiB); "
                "the output holds what was decoded before it")
    return f"ended early at offset {offset}; the output holds what was decoded before it"


def convert_file(job: Job, settings: Settings) -> Outcome:
    """Converts one document; never raises for the document's own faults."""
    start = time.monotonic()

    def outcome(status: str, message: str = "", warnings: tuple[str, ...] = (),
                output: str | None = None, **more: typing.Any) -> Outcome:
        return Outcome(job.input, status, message, warnings, output, time.monotonic() - start,
                       **more)

    source: typing.Any = sys.stdin.buffer if job.input == "-" else job.input
    try:
        document = open_document(source, encoding=settings.encoding,
                                 header_footer=settings.header_footer, strict=settings.strict)
    except NotADocument as refused:
        return outcome("skipped", f"not an OfficeWriter document ({refused.reason})")
    except OSError as error:
        return outcome("failed", open_error(error))
    with document:
        if document.size == 0:
            return outcome("failed", "no data on standard input" if job.input == "-"
                           else "empty file")
        try:
            data, complete, end_offset = document._render(
                settings.format, job.output, fragment=settings.fragment, title=job.title,
                make_directories=settings.make_directories)
        except (OSError, ValueError) as error:
            return outcome("failed", error.strerror if isinstance(error, OSError)
                           and error.strerror else str(error), document.warnings)
    if complete:
        return outcome("converted", "", document.warnings, job.output, data=data)
    return outcome("ended_early", ended_early_message(end_offset, document.size),
                   document.warnings, job.output, end_offset=end_offset, data=data)


