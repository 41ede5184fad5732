"""owreader.events(): the routine calls as named tuples, their trace lines,
stops and checkpoints; and resuming documents from checkpoints."""

from __future__ import annotations

import pickle
import subprocess
import sys

import pytest

import owreader
from conftest import generated, owconvert


def _trace_lines(path) -> list[str]:
    """owconvert's trace, one call a line, without indentation or the
    closing comment."""
    lines = owconvert("--to", "trace", path, check=False).stdout.decode().splitlines()
    return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


@pytest.mark.parametrize("name", ["full", "memo", "table", "cut"])
def test_the_calls_are_those_of_the_trace(documents, name):
    calls = list(owreader.events(documents[name]))
    assert [str(call) for call in calls] == _trace_lines(documents[name])
    assert all(isinstance(call, owreader.Event) for call in calls)
    if name == "cut":
        assert type(calls[-1]).__name__ == "AbortRead"


def test_calls_are_named_tuples(documents):
    calls = list(owreader.events(documents["full"].read_bytes()))
    assert set(owreader.EVENT_TYPES) == {type(call).__name__ for call in calls} | {"AbortRead"}
    characters = [call for call in calls if isinstance(call, owreader.EVENT_TYPES["EmitChar"])]
    assert "".join(chr(call.code) for call in characters).startswith("ACME Trading")
    stops = [call for call in calls if type(call).__name__ == "EmitTabStop"]
    assert stops[0].position == 1440 and stops[0] == (stops[0].kind, stops[0].middle, 1440)
    end = calls[-1]
    assert (type(end).__name__, end.kind, end.answer) == ("EmitBreak", 2, 0)
    assert pickle.loads(pickle.dumps(end)) == end


@pytest.mark.parametrize("name, every", [("full", 2), ("centred", 97)])
def test_stops_carry_the_checkpoints_and_resume_exactly(documents, name, every):
    path = documents[name]
    items = list(owreader.events(path, stop_every=every))
    stops = [i for i, item in enumerate(items) if isinstance(item, owreader.Stop)]
    assert [items[i].checkpoint for i in stops] == owreader.open(path).checkpoints(every=every)
    for i in stops:
        assert (type(items[i - 1]).__name__, items[i - 1].answer) == ("EmitBreak", 1)
        # A fresh decoding from the checkpoint makes the very calls that
        # followed the stop, after its own section announcement.
        resumed = list(owreader.events(path, stop_every=every, resume=items[i].checkpoint))
        assert resumed == [items[0]] + items[i + 1:]


def test_an_iterator_dropped_early_lets_go(tmp_path):
    path = tmp_path / "long.ow"
    path.write_bytes(generated("prose", 2 << 20))
    for _ in range(3):
        calls = owreader.events(path)
        assert type(next(calls)).__name__ == "EmitSectionKind"
        del calls
    assert sum(1 for _ in owreader.events(path, stop_every=1000)) > 1_500_000


@pytest.mark.parametrize("name, every", [("full", 1), ("memo", 2), ("mixed", 7),
                                         ("centred", 19)])
def test_a_resumed_document_is_the_rest_of_the_document(documents, name, every):
    document = owreader.open(documents[name])
    paragraphs = document.paragraphs
    checkpoints = document.checkpoints(every=every)
    assert len(checkpoints) >= 3
    assert [c.offset for c in checkpoints] == sorted(c.offset for c in checkpoints)
    for checkpoint in checkpoints:
        # The paragraph open at the checkpoint (after a line end inside it)
        # starts there; the others are the document's own.
        rest = document.resume(checkpoint)
        assert document.text.endswith(rest.text)
        if checkpoint.region == "body":
            assert "=== header ===" not in rest.to_text()
        if not rest.paragraphs:  # a stop after the last line end
            continue
        tail = paragraphs[-len(rest.paragraphs):]
        assert rest.paragraphs[1:] == tail[1:]
        assert tail[0].text.endswith(rest.paragraphs[0].text)
    regions = {c.region for c in checkpoints}
    assert regions <= {"header", "body"} and "body" in regions
    if name == "centred":
        assert {c.alignment for c in checkpoints} == {"left", "center"}


def test_a_checkpoint_travels_as_bytes(documents):
    document = owreader.open(documents["memo"])
    checkpoint = document.checkpoints(every=5)[1]
    blob = bytes(checkpoint)
    assert len(blob) == 21 and checkpoint.to_bytes() == blob
    assert owreader.Checkpoint.from_bytes(blob) == checkpoint
    assert pickle.loads(pickle.dumps(checkpoint)) == checkpoint
    script = (f"import owreader, sys; d = owreader.open({str(documents['memo'])!r}); "
              f"print(d.resume(owreader.Checkpoint.from_bytes(bytes.fromhex('{blob.hex()}')))"
              ".text, end='')")
    other = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                           check=True)
    assert other.stdout == document.resume(checkpoint).text
    for bad in (blob[:20], blob[:20] + b"\x07", blob[:20] + b"\x83"):
        with pytest.raises(ValueError):
            owreader.Checkpoint.from_bytes(bad)
    # A centring in force travels as the last byte's top bit.
    centred = next(c for c in owreader.open(documents["centred"]).checkpoints(every=3)
                   if c.alignment == "center")
    assert bytes(centred)[20] == 0x80 | 2 and owreader.Checkpoint.from_bytes(
        bytes(centred)) == centred
    assert owreader.Checkpoint.from_bytes(bytes(centred)[:20] + b"\x02").alignment == "left"
