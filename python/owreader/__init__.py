"""Read OfficeWriter word-processing documents.

    import owreader

    with owreader.open("letter.ow") as document:
        print(document.text)
        for paragraph in document.paragraphs:
            print(paragraph.region, paragraph.alignment, [run.text for run in paragraph.runs])
        document.to_html("letter.html")

Documents
    open(source, *, encoding="cp437", header_footer=True, strict=False)
        returns a Document; source is a path, bytes, a buffer (memoryview,
        bytearray, mmap) or a binary file object.
    Document.text, Document.paragraphs, Document.iter_paragraphs()
        the text, and the paragraphs (Paragraph: region, text, runs,
        alignment, indent, line_spacing, tab_stops; Run: text, bold,
        underline, italic, strike, font, char_height). Lengths are twips,
        1/1440 inch.
    Document.to_text(), to_html(fragment=False), to_markdown(), to_json(),
    Document.render(format)
        every format owconvert writes (formats() lists them), as str,
        bytes or Python objects, or written to a path atomically.
    Document.warnings, Document.complete, Document.end_offset
        doubts about the bytes, and whether the data held the whole document.

Random access and raw calls
    Document.checkpoints(every=N), Document.resume(checkpoint)
        where decoding stopped at every N-th line end, and a fresh document
        decoding from there; a Checkpoint is 21 bytes (bytes(checkpoint),
        Checkpoint.from_bytes()).
    events(source, *, stop_every=0, resume=None)
        the filter module's routine calls as named tuples, for debugging
        and for prototyping hosts.

Errors
    Error, the root of owreader's own: EndedEarly (the data ended before
    the document; .offset, and .document with what was decoded),
    NotADocument (strict=True), ModuleError (the filter module cannot be
    loaded). Files that cannot be opened raise OSError as open() does.

Threads and machines
    Decoding releases the GIL: documents decode in parallel on threads
    (concurrent.futures), and a Document may be read from several threads.
    owreader.dask converts lists and trees of documents on a Dask cluster.
    ``python -m owreader FILE...`` converts like a small owconvert.

The filter module is the one the package carries, loaded once per process
on first use; load_module() loads another.
"""

from __future__ import annotations

import os
import typing

from . import _errors
from . import _native
from ._document import Document, formats, open
from ._errors import EndedEarly, Error, ModuleError, NotADocument
from ._events import EVENT_TYPES, Event, Stop, events
from ._sources import Source, native_path, open_source

__all__ = [
    "Checkpoint", "Detection", "Document", "EVENT_TYPES", "EndedEarly", "Error", "Event",
    "ModuleError", "ModuleInfo", "NotADocument", "Paragraph", "Run", "Source", "Stop",
    "detect", "events", "formats", "load_module", "module_info", "open",
]
__version__ = "1.0.0"

Paragraph = _native.Paragraph
Run = _native.Run
Checkpoint = _native.Checkpoint


class Detection(typing.NamedTuple):
    """Whether bytes are an OfficeWriter document, as ``owconvert --detect``
    judges them from their structure: ``score`` 0 to 100, and ``reason``,
    one short phrase, for bytes that are not."""

    is_document: bool
    score: int
    reason: str


class ModuleInfo(typing.NamedTuple):
    """The filter module in use: its file and the build date and time it
    reports."""

    path: str
    build_date: str
    build_time: str


def detect(source: Source) -> Detection:
    """Judges ``source`` (what open() takes) from its first 64 KB."""
    is_document, score, reason, _ = open_source(source).native.judge()
    return Detection(is_document, score, reason)


def module_info() -> ModuleInfo:
    """The filter module in use, loading the package's own if none is yet.
    Raises ModuleError when it cannot be loaded."""
    return ModuleInfo(*_native.module_info())


def load_module(path: str | None = None) -> ModuleInfo:
    """Loads the filter module at ``path`` (None: the package's own) for
    every document opened from now on. Raises ModuleError, keeping the
    module in use, when it cannot be loaded."""
    return ModuleInfo(*_native.load_module(os.fsdecode(native_path(path)) if path else ""))


for _public in (Detection, ModuleInfo, Document, Error, EndedEarly, ModuleError, NotADocument,
                Event, Stop, open, formats, events, detect, module_info, load_module):
    _public.__module__ = __name__
del _public, _errors
