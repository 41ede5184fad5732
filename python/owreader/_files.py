"""The inputs of a run and the names of their outputs, as owconvert finds
and names them: a file operand's output is its name below the output
directory, a directory's files (with -r) keep their paths below it; either
takes the format's extension in place of its own. Of two inputs that
would write the same output, the later one is refused."""

from __future__ import annotations

import os
import typing

from ._convert import Job, Outcome, failed, reason


def stem_and_extension(name: str) -> tuple[str, str]:
    """The name cut before its extension, as C++'s std::filesystem cuts it:
    at the last dot, unless the name is "." or ".." or starts with its only
    dot."""
    dot = name.rfind(".")
    if name in (".", "..") or dot <= 0:
        return name, ""
    return name[:dot], name[dot:]


def output_name(relative: str, extension: str) -> str:
    head, name = os.path.split(relative)
    return os.path.join(head, stem_and_extension(name)[0] + extension)


def _tree(directory: str) -> list[str]:
    """The regular files below ``directory`` (symbolic links to files count,
    links to directories are not followed), as relative paths sorted as
    owconvert sorts them."""
    found = []
    for root, _, files in os.walk(directory, onerror=_raise):
        for name in files:
            path = os.path.join(root, name)
            if os.path.isfile(path):
                found.append(os.path.relpath(path, directory))
    return sorted(found, key=lambda relative: [os.fsencode(part)
                                               for part in relative.split(os.sep)])


def _raise(error: OSError) -> None:
    raise error


class Listing(typing.NamedTuple):
    """The inputs in order: a job, or (input, why it gives no document)."""

    entries: list[Job | tuple[str, str]]

    @property
    def jobs(self) -> list[Job]:
        return [entry for entry in self.entries if isinstance(entry, Job)]

    @property
    def failures(self) -> list[Outcome]:
        return [failed(*entry) for entry in self.entries if not isinstance(entry, Job)]

    def table(self, outcomes: typing.Iterable[Outcome]) -> list[Outcome]:
        """One row per input in the order of the inputs: the jobs' outcomes,
        given in the jobs' order, and the failures' rows among them."""
        done = iter(outcomes)
        return [next(done) if isinstance(entry, Job) else failed(*entry)
                for entry in self.entries]


def list_jobs(inputs: typing.Iterable[str | os.PathLike[str]], out_dir: str | None,
              extension: str, recursive: bool) -> Listing:
    """The jobs of a run over files and directories; with ``out_dir`` None
    the outputs are not written anywhere."""
    entries: list[Job | tuple[str, str]] = []
    claims_first: dict[int, bool] = {}  # by entry: named as a document (an operand, a .ow file)

    def add(path: str, relative: str, named: bool) -> None:
        output = None if out_dir is None else os.path.join(out_dir,
                                                           output_name(relative, extension))
        title = "Document" if path == "-" else stem_and_extension(os.path.basename(relative))[0]
        claims_first[len(entries)] = named or stem_and_extension(
            os.path.basename(relative))[1].lower() == ".ow"
        entries.append(Job(path, output, title))

    for item in inputs:
        path = os.fspath(item)
        if path != "-" and os.path.isdir(path):
            if not recursive:
                entries.append((path, "is a directory (use -r to convert the documents in it)"))
                continue
            try:
                found = _tree(path)
            except OSError as error:
                entries.append((path, "cannot read the directory: " + reason(error)))
                continue
            if not found:
                entries.append((path, "directory holds no files"))
            for relative in found:
                add(os.path.join(path, relative), relative, False)
        else:
            add(path, "stdin" if path == "-" else os.path.basename(path), True)
    _refuse_clashing_outputs(entries, claims_first)
    return Listing(entries)


def _refuse_clashing_outputs(entries: list[Job | tuple[str, str]],
                             claims_first: dict[int, bool]) -> None:
    """Two inputs must not write the same output, as owconvert rules: the
    later job becomes a failure in its place. The inputs named as documents
    claim their outputs first, in order; the other files of a directory get
    only what is left ("letter.bak" beside "letter.ow" takes nothing from
    it)."""
    writer_of: dict[str, Job] = {}
    for first in (True, False):
        for index, job in enumerate(entries):
            if not isinstance(job, Job) or job.output is None or claims_first[index] != first:
                continue
            holder = writer_of.setdefault(os.path.normpath(job.output), job)
            if holder is not job:
                entries[index] = (job.input,
                                  f"its output {job.output} is already that of {holder.input}")
