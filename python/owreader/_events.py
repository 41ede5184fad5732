"""owreader.events(): the filter module's routine calls, as named tuples."""

from __future__ import annotations

import collections
import typing

from . import _native
from ._sources import Source, open_source

# The values of each routine's calls, named. EmitTabStop holds its record's
# kind, its eight middle bytes as one number and the stop's position;
# EmitBreak adds the answer the host gave (1: stop).
_FIELDS = {
    "EmitChar": ("code",),
    "EmitSpecialChar": ("code",),
    "EmitCharHeight": ("height",),
    "EmitTabStop": ("kind", "middle", "position"),
    "EmitBreak": ("kind", "zero", "answer"),
    "EmitSectionKind": ("first", "second", "third"),
    "AbortRead": ("error",),
    "EmitFont": ("index",),
    "EmitLineSpacing": ("kind", "twips", "third", "fourth"),
    "BeginRegion": ("kind", "offset", "zero"),
    "EndRegion": ("kind", "end"),
    "EmitProperty": ("code", "first", "second", "third"),
}


class Event(tuple):  # type: ignore[type-arg]
    """The base of every routine call's named tuple. ``id`` is the routine's
    id and str() the call's line in a trace (``owconvert --to trace``)."""

    __slots__ = ()
    id: typing.ClassVar[int]

    def __str__(self) -> str:
        return _native.format_event(self.id, tuple(self))


def _event_class(routine_id: int, name: str, count: int) -> type[Event]:
    fields = _FIELDS[name]
    if len(fields) != count:
        raise ImportError(f"owreader: {name} has {count} values, the package names {fields}")
    base = collections.namedtuple(name, fields)  # type: ignore[misc]
    cls = type(name, (base, Event), {
        "__slots__": (), "id": routine_id, "__module__": __name__,
        "__doc__": f"A call of {name} (routine {routine_id}): {', '.join(fields)}.",
    })
    return cls


_CLASSES: dict[int, type[Event]] = {
    routine_id: _event_class(routine_id, name, count)
    for routine_id, name, count in _native.routines()
}
#: The named tuple type of every routine's calls, by routine name.
EVENT_TYPES: dict[str, type[Event]] = {cls.__name__: cls for cls in _CLASSES.values()}
globals().update(EVENT_TYPES)  # where pickle finds them


class Stop(typing.NamedTuple):
    """A stop (events() with ``stop_every``): the VwStreamRead call ended
    after a line end, and ``checkpoint`` resumes decoding from ``offset``."""

    offset: int
    checkpoint: _native.Checkpoint


Stop.__module__ = "owreader"


def events(source: Source, *, stop_every: int = 0,
           resume: _native.Checkpoint | None = None) -> typing.Iterator[Event | Stop]:
    """The filter module's routine calls for one document, in order, as they
    are made: one named tuple per call (EmitChar(code=65), EmitBreak(kind=1,
    zero=0, answer=0), ...; str() gives its trace line), for debugging and
    for prototyping a host.

    ``source`` is what owreader.open() takes. By default the document is
    decoded in one uninterrupted VwStreamRead call. With ``stop_every=N``
    the host answers every N-th line end with a stop, as a host that shows
    a document page by page would (the next one when that line was
    centred: a stop there would lose whether the centring goes on, see
    Document.checkpoints()): each stop is followed by a Stop item
    whose checkpoint resumes decoding there (``resume=checkpoint``, here or
    in another process), and every VwStreamRead call opens by announcing
    the state in force. The iterator holds only a few thousand calls at a
    time; one dropped early stops decoding at the next line end. A document
    that ends early ends with an AbortRead call.
    """
    opened = open_source(source)
    options = _native.Options("cp437", True, resume)
    stream = _native.EventStream(opened.native, options, stop_every, _CLASSES, Stop)
    return _drain(stream)


def _drain(stream: _native.EventStream) -> typing.Iterator[Event | Stop]:
    while batch := stream.next():
        yield from batch
