"""Sources that are no document, cannot be read, change while they are
read, or go away: errors as Python raises them, never a crash."""

from __future__ import annotations

import os
import threading

import pytest

import owreader
from conftest import generated, owconvert


@pytest.mark.parametrize("make, error", [
    (lambda tmp: tmp / "missing.ow", FileNotFoundError),
    (lambda tmp: tmp, IsADirectoryError),
])
def test_paths_that_cannot_be_read_raise_as_open_does(tmp_path, make, error):
    path = make(tmp_path)
    with pytest.raises(error) as raised:
        owreader.open(path)
    with pytest.raises(error) as builtin:
        open(path, "rb")
    assert str(raised.value) == str(builtin.value)


def test_a_path_holding_a_nul_names_no_other_file(documents, tmp_path):
    """The system would read the path only up to the NUL: a file of that
    shorter name must be neither read nor written."""
    with pytest.raises(ValueError, match="embedded null byte"):
        owreader.open(f"{documents['memo']}\0.bak")
    document = owreader.open(documents["memo"])
    with pytest.raises(ValueError, match="embedded null byte"):
        document.to_text(f"{tmp_path / 'memo.txt'}\0.bak")
    assert os.listdir(tmp_path) == []


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads any file")
def test_an_unreadable_file(documents, tmp_path):
    path = tmp_path / "locked.ow"
    path.write_bytes(documents["memo"].read_bytes())
    path.chmod(0)
    with pytest.raises(PermissionError):
        owreader.open(path)


def test_file_objects_that_cannot_be_read(documents):
    file = open(documents["memo"], "rb")
    file.close()
    with pytest.raises(ValueError, match="closed file"):
        owreader.open(file)
    # Text that decodes, and a document's bytes that are no UTF-8; neither is read.
    for encoding in ("latin-1", "utf-8"):
        with open(documents["memo"], encoding=encoding) as text:
            with pytest.raises(TypeError, match="binary mode"):
                owreader.open(text)
            assert text.tell() == 0
    with pytest.raises(TypeError, match="not int"):
        owreader.open(42)


def test_random_bytes_are_read_with_a_warning_or_refused(documents):
    path = documents["random"]
    document = owreader.open(path)
    converted = owconvert("--to", "text", path)
    assert document.warnings == (converted.stderr.decode().split("warning: ", 1)[1].rstrip(),)
    assert document.to_text().encode() == converted.stdout
    with pytest.raises(owreader.NotADocument) as refused:
        owreader.open(path, strict=True)
    verdict = owconvert("--detect", path, check=False).stdout.decode()
    assert f"({refused.value.reason})" in verdict
    assert 0 <= refused.value.score < 100


def test_empty_bytes_end_early_at_once():
    with pytest.raises(owreader.EndedEarly) as ended:
        owreader.open(b"").text
    assert ended.value.offset == 0 and ended.value.document.text == ""


def test_a_file_cut_while_open_reads_what_is_left(tmp_path):
    data = generated("prose", 64 << 10)
    path = tmp_path / "shrinking.ow"
    path.write_bytes(data)
    document = owreader.open(path)
    os.truncate(path, 20000)
    with pytest.raises(owreader.EndedEarly) as ended:
        document.paragraphs
    with pytest.raises(owreader.EndedEarly) as from_bytes:
        owreader.open(data[:20000]).paragraphs
    assert ended.value.document.paragraphs == from_bytes.value.document.paragraphs
    assert ended.value.offset == from_bytes.value.offset


def test_a_file_replaced_while_open_reads_the_old_one(documents, tmp_path):
    path = tmp_path / "replaced.ow"
    path.write_bytes(documents["memo"].read_bytes())
    document = owreader.open(path)
    replacement = tmp_path / "new.ow"
    replacement.write_bytes(documents["letter"].read_bytes())
    replacement.rename(path)
    assert document.text == owreader.open(documents["memo"]).text
    assert owreader.open(path).text == owreader.open(documents["letter"]).text


def test_a_fifo_is_read_whole_while_other_threads_run(documents, tmp_path):
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    data = documents["memo"].read_bytes()
    # The writer needs the GIL while open() waits for it and reads.
    writer = threading.Thread(target=lambda: fifo.write_bytes(data))
    writer.start()
    document = owreader.open(fifo)
    writer.join()
    assert document.text == owreader.open(data).text


def test_a_closed_document_and_its_buffer(documents):
    buffer = bytearray(documents["memo"].read_bytes())
    with owreader.open(buffer) as document:
        text = document.text
        with pytest.raises(BufferError):
            buffer.extend(b"more")  # held while the document is open
    assert document.closed
    for read in (lambda: document.text, lambda: document.paragraphs,
                 lambda: document.to_html(), lambda: list(document.iter_paragraphs()),
                 lambda: document.checkpoints()):
        with pytest.raises(ValueError, match="closed document"):
            read()
    document.close()
    buffer.extend(b"more")
    assert owreader.open(buffer).text == text
