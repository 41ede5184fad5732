"""Documents from every kind of source, and their paragraphs against the
JSON model owconvert writes."""

from __future__ import annotations

import gzip
import io
import mmap
from pathlib import Path

import pytest

import owreader
from conftest import owwrite

MODEL_DOCUMENTS = ["full", "centred", "letter", "memo", "report", "table", "prose", "tabs",
                   "attributes", "mixed", "noend"]


def _sources(path: Path, tmp_path: Path):
    """Every kind of source open() takes, each over the document at `path`."""
    data = path.read_bytes()
    offset_file = tmp_path / "offset.bin"
    offset_file.write_bytes(b"junk before the document" + data)
    gzipped = tmp_path / "doc.ow.gz"
    gzipped.write_bytes(gzip.compress(data))

    def file_at_offset():
        file = open(offset_file, "rb")
        file.seek(len(b"junk before the document"))
        return file

    def mapped():
        with open(path, "rb") as file:
            return mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)

    return {
        "str path": lambda: str(path),
        "Path": lambda: path,
        "bytes": lambda: data,
        "bytearray": lambda: bytearray(data),
        "memoryview": lambda: memoryview(data),
        "mmap": mapped,
        "file object": lambda: open(path, "rb"),
        "unbuffered file object": lambda: open(path, "rb", buffering=0),
        "file object at an offset": file_at_offset,
        "BytesIO": lambda: io.BytesIO(data),
        "gzip file object": lambda: gzip.open(gzipped, "rb"),
    }


def test_every_source_kind_reads_the_same_document(documents, tmp_path):
    path = documents["memo"]
    reference = owreader.open(path)
    for kind, make in _sources(path, tmp_path).items():
        source = make()
        with owreader.open(source) as document:
            assert document.paragraphs == reference.paragraphs, kind
            assert document.text == reference.text, kind
            assert document.to_json() == reference.to_json(), kind
            assert document.size == path.stat().st_size, kind


def test_a_file_object_is_read_from_where_it_stands_and_left_there(documents, tmp_path):
    with open(_sources(documents["full"], tmp_path)["file object at an offset"]().name,
              "rb") as file:
        file.seek(24)
        document = owreader.open(file)
        assert file.tell() == 24
        assert document.text == owreader.open(documents["full"]).text
        assert file.tell() == 24


def _json_paragraph(paragraph: owreader.Paragraph) -> dict:
    """The paragraph as the JSON model writes one."""
    content = []
    for run in paragraph.runs:
        if run.text == "\t":
            content.append({"type": "tab"})
        elif run.text == "\n":
            content.append({"type": "lineBreak"})
        else:
            attributes = [name for name, on in (("bold", run.bold), ("underline", run.underline),
                                                ("italic", run.italic),
                                                ("strikethrough", run.strike)) if on]
            content.append({"type": "text", "text": run.text, "attributes": attributes,
                            "font": run.font, "charHeight": run.char_height})
    return {"alignment": paragraph.alignment, "indent": paragraph.indent,
            "lineSpacing": paragraph.line_spacing, "tabStops": list(paragraph.tab_stops),
            "content": content}


@pytest.mark.parametrize("name", MODEL_DOCUMENTS)
def test_paragraphs_are_those_of_the_json_model(documents, name):
    document = owreader.open(documents[name])
    model = document.to_json()
    for region in ("header", "footer", "body"):
        mine = [_json_paragraph(p) for p in document.paragraphs if p.region == region]
        assert mine == model["regions"][region], region
    assert [p.region for p in document.paragraphs] == sorted(
        (p.region for p in document.paragraphs), key=("header", "footer", "body").index)


@pytest.mark.parametrize("name", MODEL_DOCUMENTS)
def test_text_runs_and_iteration_agree(documents, name):
    document = owreader.open(documents[name])
    paragraphs = document.paragraphs
    assert document.text == "".join(p.text + "\n" for p in paragraphs)
    for paragraph in paragraphs:
        assert "".join(run.text for run in paragraph.runs) == paragraph.text
        assert all(run.text for run in paragraph.runs)
    assert tuple(owreader.open(documents[name]).iter_paragraphs()) == paragraphs
    assert tuple(document.iter_paragraphs()) == paragraphs  # from the kept ones


def test_the_full_document_in_detail(documents):
    paragraphs = owreader.open(documents["full"]).paragraphs
    header, footer, dear = paragraphs[0], paragraphs[2], paragraphs[3]
    assert (header.region, footer.region, dear.region) == ("header", "footer", "body")
    assert footer.alignment == "center" and footer.text.endswith("page \u00a0")
    assert [(run.text, run.bold) for run in dear.runs[:3]] == [
        ("Dear ", False), ("Ms Smith", True), (", ", False)]
    assert [run.text for run in dear.runs if run.underline] == ["thank"]
    assert [run.text for run in dear.runs if run.italic] == ["your"]
    assert [run.text for run in dear.runs if run.strike] == ["12"]
    soft = paragraphs[4]
    assert soft.text == "A line after a hard line end\nand one after a soft one."
    item = paragraphs[5]
    assert (item.indent, item.line_spacing, item.tab_stops) == (720, 360, (576, 2880))
    fonts = paragraphs[6]
    assert [(run.text, run.font) for run in fonts.runs] == [
        ("Another font", 3), (" and back; caf\u00e9, na\u00efve, \u00a3 12", 1)]
    assert fonts.runs[0].char_height == 24


def test_header_and_footer_left_out(documents):
    everything = owreader.open(documents["full"])
    body = owreader.open(documents["full"], header_footer=False)
    assert body.paragraphs == tuple(p for p in everything.paragraphs if p.region == "body")
    assert body.text == "".join(p.text + "\n" for p in body.paragraphs)


@pytest.mark.parametrize("encoding, expected", [
    ("cp437", "\u0398\u00a2"), ("CP850", "\u00da\u00f8"), ("latin1", "\u00e9")])
def test_encodings(encoding, expected):
    data = owwrite("{lit E9}{lit 9B}\n")
    assert owreader.open(data, encoding=encoding).paragraphs[-1].text == expected


@pytest.mark.parametrize("markup", [
    "plain ASCII\n",                               # one byte a character, ASCII
    "{lit 82}t{lit 82}\n" * 3,                     # Latin-1 (cp437 0x82 is \u00e9)
    "caf{lit 82}\n" + "word " * 5000 + "\n{lit C4}{lit B3}\n",  # widened late
    "\n\n",                                       # empty paragraphs only
])
def test_the_text_is_a_str_of_the_narrowest_kind(markup):
    document = owreader.open(owwrite(markup))
    text = document.text
    assert text == "".join(p.text + "\n" for p in document.paragraphs)  # equal kinds too
    assert text.isascii() == all(ord(c) < 0x80 for c in text)


def test_an_unknown_encoding_is_refused(documents):
    with pytest.raises(ValueError, match="unknown encoding 'ebcdic'"):
        owreader.open(documents["full"], encoding="ebcdic")
