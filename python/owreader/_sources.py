"""From what owreader.open() accepts to the native source of its bytes."""

from __future__ import annotations

import io
import os
import stat
import typing
from pathlib import Path

from . import _native

#: What open() and events() read: a path, the bytes themselves (bytes,
#: bytearray, memoryview, mmap or anything else with the buffer protocol),
#: or a binary file object.
Source = typing.Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray,
                      memoryview, typing.BinaryIO]


_TEXT_MODE = "the file object must be opened in binary mode ('rb')"


class Opened(typing.NamedTuple):
    native: _native.Source
    name: str   # how messages name the source
    title: str  # the HTML page's title: a file's name without its extension


def native_path(path: str | os.PathLike[str] | os.PathLike[bytes]) -> bytes:
    """The path as the system takes it; a NUL would cut it short, naming
    another file, so it raises ValueError as open() does."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("embedded null byte")
    return encoded


def open_source(source: Source) -> Opened:
    if isinstance(source, (str, os.PathLike)):
        path = os.fspath(source)
        name = os.fsdecode(path)
        return Opened(_native.Source.open_path(native_path(path), path), name, Path(name).stem)
    try:
        view = memoryview(source)  # type: ignore[arg-type]
    except TypeError:
        pass
    else:
        with view:
            return Opened(_native.Source.from_buffer(source), "<memory>", "Document")
    if hasattr(source, "read"):
        return _open_file_object(typing.cast(typing.BinaryIO, source))
    raise TypeError("owreader reads a path, bytes, a buffer or a binary file object, "
                    f"not {type(source).__name__}")


def _open_file_object(file: typing.BinaryIO) -> Opened:
    if getattr(file, "closed", False):
        raise ValueError("I/O operation on closed file.")
    if isinstance(file, io.TextIOBase):
        # Reading it would decode the document's bytes, or fail to.
        raise TypeError(_TEXT_MODE)
    name = getattr(file, "name", None)
    name = os.fsdecode(name) if isinstance(name, (str, bytes)) else "<file object>"
    title = Path(name).stem if not name.startswith("<") else "Document"
    descriptor = _regular_file_descriptor(file)
    if descriptor is not None:
        # Read where the file object stands, without moving it.
        # The source takes the copy over, and closes it even on failure.
        start = file.tell()
        return Opened(_native.Source.from_descriptor(os.dup(descriptor), start), name, title)
    data = file.read()
    if isinstance(data, str):
        raise TypeError(_TEXT_MODE)
    return Opened(_native.Source.from_buffer(data), name, title)


def _regular_file_descriptor(file: typing.BinaryIO) -> int | None:
    """The descriptor of a plain file object over a regular file, whose bytes
    are read directly; None for any other object (a compressed stream, a
    pipe), which is read through its own read()."""
    plain = isinstance(file, io.FileIO) or (
        isinstance(file, (io.BufferedReader, io.BufferedRandom))
        and isinstance(file.raw, io.FileIO))
    if not plain:
        return None
    if isinstance(file, io.BufferedRandom):
        file.flush()
    descriptor = file.fileno()
    info = os.fstat(descriptor)
    return descriptor if stat.S_ISREG(info.st_mode) and info.st_size > 0 else None
