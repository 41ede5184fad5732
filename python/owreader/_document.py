"""Documents: owreader.open() and the Document it returns."""

from __future__ import annotations

import json
import os
import threading
import typing

from . import _native
from ._errors import EndedEarly, NotADocument
from ._sources import Source, native_path, open_source

Paragraph = _native.Paragraph
Run = _native.Run
Checkpoint = _native.Checkpoint

#: Line ends per decoding step of iter_paragraphs(): the paragraphs held at
#: a time while iterating.
_STREAM_STOP_EVERY = 256

_NEXT_BLOCK = {"header": "footer", "footer": "body"}


class _Shared:
    """What a document shares with its view as far as it was decoded (the
    EndedEarly exception's document): the source, the options and what
    decoding has found out."""

    def __init__(self, native: _native.Source, options: _native.Options, name: str,
                 title: str, warnings: tuple[str, ...]) -> None:
        self.lock = threading.Lock()
        self.source: _native.Source | None = native
        self.options = options
        self.name = name
        self.title = title
        self.size: int = native.size
        self.warnings = warnings
        self.outcome: tuple[bool, int] | None = None  # (complete, end offset)
        self.text: str | None = None
        self.paragraphs: tuple[Paragraph, ...] | None = None

    def opened(self) -> _native.Source:
        source = self.source
        if source is None:
            raise ValueError(f"I/O operation on closed document {self.name}")
        return source


def _warnings(native: _native.Source, name: str, strict: bool) -> tuple[str, ...]:
    """What owconvert warns of for these bytes; strict refuses a non-document."""
    is_document, score, reason, unended = native.judge()
    if not is_document:
        if strict:
            raise NotADocument(name, reason, score)
        return (f"not an OfficeWriter document ({reason}); converted all the same",)
    return tuple(f"the {block} has no block end; its text runs on into the {_NEXT_BLOCK[block]}"
                 for block in unended)


def open(source: Source, *, encoding: str = "cp437", header_footer: bool = True,
         strict: bool = False) -> Document:
    """Opens an OfficeWriter document.

    ``source`` is a path (str or os.PathLike), the document's bytes (bytes,
    bytearray, memoryview, mmap, or anything with the buffer protocol), or a
    binary file object, read from where it stands. A file is read from disk
    as it is needed, never held whole in memory; a buffer is held (so it
    cannot be resized or closed) until the document is closed.

    ``encoding`` is the code page of the document's characters: "cp437"
    (the default), "cp850" or "latin1". ``header_footer=False`` leaves the
    header and footer out of everything the document gives. ``strict=True``
    raises NotADocument for bytes that are not an OfficeWriter document;
    otherwise they are read all the same, with a warning in
    Document.warnings.

    Opening reads only the first bytes, to judge them; decoding happens
    when the text, the paragraphs or an output are asked for. Raises
    OSError for a path that cannot be opened (IsADirectoryError for a
    directory) and ValueError for a closed file object or an unknown
    encoding.
    """
    options = _native.Options(encoding, header_footer, None)
    opened = open_source(source)
    warnings = _warnings(opened.native, opened.name, strict)
    return Document(_Shared(opened.native, options, opened.name, opened.title, warnings))


def formats() -> dict[str, str]:
    """Every output format by name, with the file extension of its outputs,
    in the order owconvert lists them."""
    return dict(_native.formats())


class Document:
    """An OfficeWriter document, made by owreader.open().

    Everything a document gives comes from decoding the whole document:
    ``text`` and ``paragraphs`` are decoded once and kept, the outputs
    (``to_text()``, ``render()``, ...) are decoded each time, straight into
    their bytes or file. When the document's data ends before the document
    does, these raise EndedEarly, whose ``document`` holds what was decoded.

    A document may be read from several threads at once; decoding releases
    the GIL, so documents decode in parallel on threads. Use it as a
    context manager, or call close(), to let go of its file or buffer.
    """

    def __init__(self, shared: _Shared, *, partial: bool = False) -> None:
        self._shared = shared
        self._partial = partial

    # -- the document as a whole ------------------------------------------

    @property
    def name(self) -> str:
        """The path the document was opened from, or "<memory>"."""
        return self._shared.name

    @property
    def size(self) -> int:
        """The document's size in bytes, when it was opened."""
        return self._shared.size

    @property
    def warnings(self) -> tuple[str, ...]:
        """Doubts about the document's bytes, as owconvert words them: that
        they are no OfficeWriter document (read all the same), or that the
        header or footer has no block end (its text runs on into the next
        block)."""
        return self._shared.warnings

    @property
    def complete(self) -> bool:
        """Whether the document's data held the whole document: False when it
        ended early (then ``end_offset`` says where). Decodes the document
        if nothing has yet."""
        return self._outcome()[0]

    @property
    def end_offset(self) -> int | None:
        """Where the data ended, for a document that ended early; else None."""
        complete, offset = self._outcome()
        return None if complete else offset

    @property
    def text(self) -> str:
        """The text of every paragraph, each followed by a newline, in
        document order (header, footer, body: see Paragraph.region); tabs
        are "\\t", soft line ends "\\n" and the special mark a no-break
        space. Decoded once, then kept."""
        return self._kept("text", _native.decode_text)

    @property
    def paragraphs(self) -> tuple[Paragraph, ...]:
        """Every paragraph, in document order (header, footer, body).
        Decoded once, then kept; iter_paragraphs() holds only a few at a
        time."""
        return self._kept("paragraphs", self._decode_paragraphs)

    def iter_paragraphs(self) -> typing.Iterator[Paragraph]:
        """The paragraphs one at a time as they are decoded, holding only a
        few in memory however long the document is (the kept ones, once
        ``paragraphs`` has been read). For a document that ended early, the
        paragraphs before the end, then EndedEarly."""
        shared = self._shared
        source = shared.opened()
        kept = shared.paragraphs
        if kept is not None:
            return self._then_check(iter(kept))
        return self._stream(source, shared.options)

    # -- outputs ---------------------------------------------------------

    def render(self, format: str, path: str | os.PathLike[str] | None = None, *,
               fragment: bool = False, title: str | None = None) -> bytes | None:
        """The document in one of the formats of owreader.formats() ("text",
        "html", "json", "trace", ...), byte for byte as ``owconvert --to
        FORMAT`` writes it.

        Without ``path`` the output is returned as bytes. With it, the output
        goes to that file, which takes its name only when complete: a
        failure leaves neither a half-written file nor a clobbered older
        one, and a replaced file keeps its permissions. The file's directory
        must exist, and the output may not replace the document itself.
        ``fragment`` (HTML) writes only the document's element; ``title``
        (HTML) is the page title, by default the file's name without its
        extension.
        """
        self._check_known()
        data, complete, end_offset = self._render(format, path, fragment=fragment, title=title,
                                                  keep_partial=self._partial)
        self._record(complete, end_offset)
        return data

    def to_text(self, path: str | os.PathLike[str] | None = None) -> str | None:
        """The text output (``owconvert --to text``): a line per paragraph,
        the header and footer set apart by label lines. A str, or written
        to ``path`` (see render())."""
        return _decoded(self.render("text", path))

    def to_html(self, path: str | os.PathLike[str] | None = None, *, fragment: bool = False,
                title: str | None = None) -> str | None:
        """The HTML output (``owconvert --to html``): a page, or with
        ``fragment=True`` only its <article>. A str, or written to ``path``
        (see render())."""
        return _decoded(self.render("html", path, fragment=fragment, title=title))

    def to_markdown(self, path: str | os.PathLike[str] | None = None) -> str | None:
        """The Markdown output (``owconvert --to markdown``). A str, or
        written to ``path`` (see render()). ValueError where the renderer
        library has no Markdown format."""
        return _decoded(self.render("markdown", path))

    def to_json(self, path: str | os.PathLike[str] | None = None) -> typing.Any:
        """The JSON document model (``owconvert --to json``, described in
        docs/json-model.md) as Python objects, or written to ``path`` as
        JSON (see render()), returning None."""
        data = self.render("json", path)
        return None if data is None else json.loads(data)

    # -- checkpoints -----------------------------------------------------

    def checkpoints(self, every: int = 1) -> list[Checkpoint]:
        """Decodes the document stopping at every ``every``-th line end and
        returns the checkpoint saved at each stop, in order. A checkpoint
        lets decoding resume there in a fresh document (resume()), in this
        process or, through its bytes, another. No stop is made inside a
        header or footer, nor at the end of a centred line (the module
        would forget whether its centring goes on): the stop then comes at
        the next line end after it."""
        shared = self._shared
        return _native.checkpoints(shared.opened(), shared.options, every)

    def resume(self, checkpoint: Checkpoint) -> Document:
        """A fresh document over the same bytes that decodes from
        ``checkpoint`` on: its paragraphs, text and outputs are those of the
        document after that point. The paragraph open at the checkpoint
        starts there."""
        shared = self._shared
        return Document(_Shared(shared.opened(), shared.options.resumed_at(checkpoint),
                                shared.name, shared.title, shared.warnings))

    # -- closing ---------------------------------------------------------

    def close(self) -> None:
        """Lets go of the document's file or buffer (decodes running on
        other threads finish first). Reading a closed document raises
        ValueError. Closing twice does nothing."""
        with self._shared.lock:
            self._shared.source = None
            self._shared.text = None
            self._shared.paragraphs = None

    @property
    def closed(self) -> bool:
        return self._shared.source is None

    def __enter__(self) -> Document:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __reduce__(self) -> typing.NoReturn:
        raise TypeError(f"cannot pickle {self!r}: it holds an open file or buffer of this "
                        "process; send its path or bytes and open it where it is read")

    def __repr__(self) -> str:
        state = " closed" if self.closed else ""
        partial = " (as far as decoded)" if self._partial else ""
        return f"<owreader.Document {self.name!r}{partial}{state}>"

    # -- inside ----------------------------------------------------------

    def _render(self, format: str, path: str | os.PathLike[str] | None, *, fragment: bool = False,
                title: str | None = None, keep_partial: bool = True,
                make_directories: bool = False) -> tuple[bytes | None, bool, int]:
        """(output or None, complete, end offset), whatever the outcome."""
        shared = self._shared
        request = _native.RenderRequest()
        request.format = format.lower()
        request.fragment = fragment
        # Bytes: a title from a file name that is no UTF-8 keeps its bytes, as in owconvert.
        request.title = os.fsencode(title if title is not None else shared.title)
        request.path = None if path is None else native_path(path)
        request.keep_partial = keep_partial
        request.make_directories = make_directories
        data, complete, end_offset = _native.render(shared.opened(), shared.options, request)
        shared.outcome = (complete, end_offset)
        return data, complete, end_offset

    def _ended_early(self, offset: int) -> EndedEarly:
        return EndedEarly(self.name, offset, Document(self._shared, partial=True))

    def _record(self, complete: bool, end_offset: int) -> None:
        self._shared.outcome = (complete, end_offset)
        if not complete and not self._partial:
            raise self._ended_early(end_offset)

    def _check_known(self) -> None:
        """Raises EndedEarly at once where an earlier decoding found it."""
        outcome = self._shared.outcome
        if outcome is not None and not outcome[0] and not self._partial:
            raise self._ended_early(outcome[1])

    def _outcome(self) -> tuple[bool, int]:
        shared = self._shared
        with shared.lock:
            source = shared.opened()
            if shared.outcome is None:
                shared.outcome = _native.probe(source, shared.options)
            return shared.outcome

    def _kept(self, field: str, decode: typing.Callable[..., tuple[typing.Any, bool, int]]
              ) -> typing.Any:
        shared = self._shared
        with shared.lock:
            source = shared.opened()
            value = getattr(shared, field)
            if value is None:
                self._check_known()
                value, complete, end_offset = decode(source, shared.options)
                setattr(shared, field, value)
                shared.outcome = (complete, end_offset)
        self._check_known()
        return value

    @staticmethod
    def _decode_paragraphs(source: _native.Source, options: _native.Options
                           ) -> tuple[tuple[Paragraph, ...], bool, int]:
        stream = _native.ParagraphStream(source, options, 0)
        paragraphs: list[Paragraph] = []
        while batch := stream.next():
            paragraphs.extend(batch)
        return tuple(paragraphs), stream.complete, stream.end_offset

    def _stream(self, source: _native.Source, options: _native.Options
                ) -> typing.Iterator[Paragraph]:
        stream = _native.ParagraphStream(source, options, _STREAM_STOP_EVERY)
        while batch := stream.next():
            yield from batch
        self._record(stream.complete, stream.end_offset)

    def _then_check(self, paragraphs: typing.Iterator[Paragraph]) -> typing.Iterator[Paragraph]:
        yield from paragraphs
        self._check_known()


def _decoded(data: bytes | None) -> str | None:
    return None if data is None else data.decode("utf-8")
