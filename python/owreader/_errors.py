"""The exceptions of owreader, all under one root, owreader.Error.

Files that cannot be opened raise OSError as Python's own open() does
(FileNotFoundError, PermissionError, IsADirectoryError, ...), and a closed
file object ValueError; those are not owreader errors.
"""

from __future__ import annotations

import typing

if typing.TYPE_CHECKING:
    from ._document import Document


class Error(Exception):
    """The root of every error owreader raises of its own."""


class ModuleError(Error):
    """The filter module cannot be loaded, lacks an entry point, or refuses
    to make an instance for a document."""


class NotADocument(Error):
    """With strict=True: the bytes are not an OfficeWriter document.

    Attributes: ``name`` (the source as messages name it), ``reason`` (one
    short phrase: what in the bytes is not a document's) and ``score`` (0 to
    100: how much of a document's structure the bytes show).
    """

    def __init__(self, name: str, reason: str, score: int) -> None:
        super().__init__(f"{name}: not an OfficeWriter document ({reason})")
        self.name = name
        self.reason = reason
        self.score = score

    def __reduce__(self) -> tuple[typing.Any, ...]:
        return type(self), (self.name, self.reason, self.score)


class EndedEarly(Error):
    """The document's data ended before the document did.

    Attributes: ``offset`` (where reading stopped, within the document) and
    ``document``: the same document as far as it was decoded, whose
    paragraphs, text and outputs hold everything before that point, and
    which raises no EndedEarly of its own (its ``complete`` is False). The
    document stays in its process: a pickled EndedEarly (one a Dask task
    raised, on its way to the client) comes back with ``document`` None.
    """

    def __init__(self, name: str, offset: int, document: Document | None = None) -> None:
        super().__init__(f"{name}: ended early at offset {offset}")
        self.name = name
        self.offset = offset
        self.document = document

    def __reduce__(self) -> tuple[typing.Any, ...]:
        return type(self), (self.name, self.offset)
