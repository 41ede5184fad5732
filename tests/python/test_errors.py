"""The exceptions: one root, EndedEarly with the offset and the partial
document, ModuleError, and the warnings owconvert gives."""

from __future__ import annotations

import pickle
import re

import pytest

import owreader
from conftest import owconvert


def test_one_root():
    for error in (owreader.EndedEarly, owreader.NotADocument, owreader.ModuleError):
        assert issubclass(error, owreader.Error)
    assert not issubclass(owreader.Error, OSError)


def test_the_exceptions_pickle_as_a_dask_worker_sends_them(documents):
    """A worker's exception reaches the client pickled: it must stay the
    same type, with its attributes, or ``except`` would not catch it."""
    with pytest.raises(owreader.NotADocument) as refused:
        owreader.open(documents["random"], strict=True)
    with pytest.raises(owreader.EndedEarly) as ended:
        owreader.open(documents["cut"]).text
    for raised, fields in ((refused.value, ("name", "reason", "score")),
                           (ended.value, ("name", "offset"))):
        copy = pickle.loads(pickle.dumps(raised))
        assert type(copy) is type(raised) and str(copy) == str(raised)
        assert [getattr(copy, f) for f in fields] == [getattr(raised, f) for f in fields]
    assert pickle.loads(pickle.dumps(ended.value)).document is None
    with pytest.raises(TypeError, match="send its path or bytes and open it where it is read"):
        pickle.dumps(owreader.open(documents["memo"]))


def _ended_early_offset(path) -> int:
    stderr = owconvert("--to", "text", path, check=False).stderr.decode()
    return int(re.search(r"ended early at offset (\d+)", stderr).group(1))


def test_a_cut_document_ends_early_everywhere_with_what_was_decoded(documents, tmp_path):
    path = documents["cut"]
    document = owreader.open(path)
    reads = {
        "text": lambda d: d.text,
        "paragraphs": lambda d: d.paragraphs,
        "to_html": lambda d: d.to_html(),
        "render": lambda d: d.render("json"),
        "iter_paragraphs": lambda d: list(d.iter_paragraphs()),
    }
    for name, read in reads.items():
        with pytest.raises(owreader.EndedEarly) as ended:
            read(document)
        assert ended.value.offset == _ended_early_offset(path), name
    partial = ended.value.document
    assert not partial.complete and partial.end_offset == ended.value.offset
    assert not document.complete and document.end_offset == ended.value.offset
    assert partial.paragraphs and partial.text == "".join(p.text + "\n" for p in partial.paragraphs)
    assert partial.to_text().encode() == owconvert("--to", "text", path, check=False).stdout

    streamed = []
    with pytest.raises(owreader.EndedEarly):
        for paragraph in owreader.open(path).iter_paragraphs():
            streamed.append(paragraph)
    assert tuple(streamed) == partial.paragraphs

    # A file output of a document that ended early is not written, unless
    # asked for through the partial document.
    output = tmp_path / "cut.txt"
    with pytest.raises(owreader.EndedEarly):
        document.to_text(output)
    assert not output.exists() and not list(tmp_path.iterdir())
    partial.to_text(output)
    assert output.read_bytes() == owconvert("--to", "text", path, check=False).stdout


def test_a_complete_document(documents):
    document = owreader.open(documents["memo"])
    assert document.complete and document.end_offset is None


@pytest.mark.parametrize("name", ["noend", "random", "memo"])
def test_warnings_are_owconverts(documents, name):
    stderr = owconvert("--to", "text", documents[name], check=False).stderr.decode()
    expected = tuple(re.findall(r"warning: (.*)", stderr))
    assert expected or name == "memo"
    assert owreader.open(documents[name]).warnings == expected


def test_a_module_that_cannot_be_loaded(tmp_path, documents):
    before = owreader.module_info()
    fake = tmp_path / "libowfilter.so.1"
    fake.write_bytes(b"not a library")
    for path in (tmp_path / "missing.so", fake):
        with pytest.raises(owreader.ModuleError, match=re.escape(str(path))):
            owreader.load_module(str(path))
        assert owreader.module_info() == before
        assert owreader.open(documents["memo"]).text
    assert owreader.load_module() == before
