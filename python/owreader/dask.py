"""Converting many documents on a Dask cluster (distributed).

    from distributed import Client
    import owreader.dask

    client = Client("tcp://scheduler:8786")          # or Client() for this machine
    table = owreader.dask.convert(["/shared/archive"], "/shared/out", to="html",
                                  client=client)
    failed = [row for row in table if row.status == "failed"]

Each task converts a batch of documents (one large one, or up to 256 small
ones of 4 MB in all) on a worker, and writes each output below ``out_dir``
as ``owconvert --out-dir`` names it, byte for byte ``owconvert``'s output.
An output takes its name only when complete, so a worker that dies in the
middle of a task leaves no half-written file: the scheduler runs its tasks
again on another worker, which writes the same outputs. The result is a
table of Outcome rows (path, status, message, warnings, output, seconds,
end_offset, data) in the order of the inputs, like owconvert's messages;
``pandas.DataFrame(table)`` makes it a data frame.

Paths are read and written on the workers: on several machines, inputs and
``out_dir`` lie on storage every machine sees under the same path. Without
``out_dir`` nothing is written and each row's ``data`` holds the output's
bytes, which come back to the client.
"""

from __future__ import annotations

import os
import typing
import uuid

import distributed

from . import _native
from ._convert import Job, Outcome, Settings, convert_file, failed
from ._document import formats
from ._files import Listing, list_jobs

__all__ = ["Outcome", "convert", "submit", "batches"]

#: A task's documents: at most this many bytes in all (a larger document is
#: a task of its own) and at most this many documents.
BATCH_BYTES = 4 << 20
BATCH_DOCUMENTS = 256


def batches(jobs: typing.Sequence[Job], batch_bytes: int = BATCH_BYTES,
            batch_documents: int = BATCH_DOCUMENTS) -> list[list[Job]]:
    """The jobs cut into tasks, in order, by the sizes of their inputs (an
    input the client cannot see counts as empty)."""
    cut: list[list[Job]] = []
    batch: list[Job] = []
    held = 0
    for job in jobs:
        try:
            size = os.stat(job.input).st_size
        except OSError:
            size = 0
        if batch and (held + size > batch_bytes or len(batch) >= batch_documents):
            cut.append(batch)
            batch, held = [], 0
        batch.append(job)
        held += size
    if batch:
        cut.append(batch)
    return cut


def _convert_batch(jobs: list[Job], settings: Settings) -> list[Outcome]:
    return [convert_file(job, settings) for job in jobs]


class _Run(typing.NamedTuple):
    futures: list[distributed.Future]
    tasks: list[list[Job]]  # each future's jobs
    listing: Listing


def _start(inputs: str | os.PathLike[str] | typing.Iterable[str | os.PathLike[str]],
           out_dir: str | os.PathLike[str] | None, *, to: str, client: distributed.Client | None,
           encoding: str, header_footer: bool, strict: bool, fragment: bool, batch_bytes: int,
           batch_documents: int, retries: int) -> _Run:
    format = to.lower()
    known = formats()
    if format not in known:
        raise ValueError(f"unknown format '{to}' (one of {', '.join(known)})")
    _native.Options(encoding, header_footer, None)  # an unknown encoding raises here, at once
    if isinstance(inputs, (str, os.PathLike)):
        inputs = [inputs]
    directory = None if out_dir is None else os.path.abspath(out_dir)
    listing = list_jobs([os.path.abspath(item) for item in inputs], directory,
                        known[format], recursive=True)
    settings = Settings(format=format, encoding=encoding, header_footer=header_footer,
                        strict=strict, fragment=fragment, make_directories=True)
    client = client or distributed.get_client()
    tasks = batches(listing.jobs, batch_bytes, batch_documents)
    run = uuid.uuid4().hex
    futures = client.map(_convert_batch, tasks, settings=settings, retries=retries,
                         key=[f"owreader-convert-{run}-{i}" for i in range(len(tasks))])
    return _Run(futures, tasks, listing)


def submit(inputs: str | os.PathLike[str] | typing.Iterable[str | os.PathLike[str]],
           out_dir: str | os.PathLike[str] | None = None, *, to: str = "text",
           client: distributed.Client | None = None, encoding: str = "cp437",
           header_footer: bool = True, strict: bool = False, fragment: bool = False,
           batch_bytes: int = BATCH_BYTES, batch_documents: int = BATCH_DOCUMENTS,
           retries: int = 1) -> tuple[list[distributed.Future], list[Outcome]]:
    """Starts the conversion and returns at once: the futures of its tasks,
    each giving a list of Outcome, and the rows of inputs that give no
    document (a directory that cannot be read). ``client`` is the Dask
    client to run on (default: the current one). See convert()."""
    run = _start(inputs, out_dir, to=to, client=client, encoding=encoding,
                 header_footer=header_footer, strict=strict, fragment=fragment,
                 batch_bytes=batch_bytes, batch_documents=batch_documents, retries=retries)
    return run.futures, run.listing.failures


def convert(inputs: str | os.PathLike[str] | typing.Iterable[str | os.PathLike[str]],
            out_dir: str | os.PathLike[str] | None = None, *, to: str = "text",
            client: distributed.Client | None = None, encoding: str = "cp437",
            header_footer: bool = True, strict: bool = False, fragment: bool = False,
            batch_bytes: int = BATCH_BYTES, batch_documents: int = BATCH_DOCUMENTS,
            retries: int = 1) -> list[Outcome]:
    """Converts documents on a Dask cluster and returns the table of what
    became of each input, in order.

    ``inputs`` is a path or a list of paths: files, and directories whose
    files (all of them, below any depth) are converted keeping their paths
    below ``out_dir``, as ``owconvert -r --out-dir`` does. ``to`` is a format
    of owreader.formats(); ``encoding``, ``header_footer``, ``strict`` and
    ``fragment`` are those of owreader.open() and Document.to_html(). With
    ``out_dir`` None, the outputs come back in the rows' ``data``.

    A document's own faults are rows, never exceptions: "failed" (cannot be
    read, an output that cannot be written), "ended_early" (the output
    holds what was decoded), "skipped" (strict, not a document). A task
    that raises is tried ``retries`` more times; a worker that dies does
    not count against that, its tasks simply run again elsewhere. A task
    that still fails (one whose workers all died, as the scheduler allows a
    few times) makes a "failed" row of each of its documents, saying why;
    the other tasks' rows are kept.
    """
    run = _start(inputs, out_dir, to=to, client=client, encoding=encoding,
                 header_footer=header_footer, strict=strict, fragment=fragment,
                 batch_bytes=batch_bytes, batch_documents=batch_documents, retries=retries)
    outcomes: list[Outcome] = []
    for future, jobs in zip(run.futures, run.tasks):
        # One at a time: a result lost with its worker is computed again.
        try:
            outcomes.extend(future.result())
        except Exception as error:
            why = _task_failure(error)
            outcomes.extend(failed(job.input, why) for job in jobs)
    return run.listing.table(outcomes)


def _task_failure(error: Exception) -> str:
    """Why a task gave no rows, in one line."""
    if isinstance(error, distributed.KilledWorker):
        return "its task failed: every worker that ran it died"
    first_line = str(error).partition("\n")[0]
    return f"its task failed: {type(error).__name__}: {first_line}"
