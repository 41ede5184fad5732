"""Every format of the renderer library's registry, byte for byte as
owconvert writes it, into bytes and into files that take their names only
when complete."""

from __future__ import annotations

import errno
import json
import os
import stat

import pytest

import owreader
from conftest import owconvert

FORMATS = list(owreader.formats())
DOCUMENTS = ["full", "memo", "table", "attributes", "noend"]


def test_the_registry_names_every_format_with_its_extension():
    formats = owreader.formats()
    assert {"text", "html", "json", "trace"} <= set(formats)
    assert all(extension.startswith(".") for extension in formats.values())


@pytest.mark.parametrize("format", FORMATS)
@pytest.mark.parametrize("name", DOCUMENTS)
def test_each_format_is_owconverts(documents, tmp_path, format, name):
    path = documents[name]
    expected = owconvert("--to", format, path).stdout
    document = owreader.open(path)
    assert document.render(format) == expected
    output = tmp_path / f"out{owreader.formats()[format]}"
    assert document.render(format.upper(), output) is None
    assert output.read_bytes() == expected


@pytest.mark.parametrize("options, arguments", [
    ({"header_footer": False}, ["--no-header-footer"]),
    ({"encoding": "latin1"}, ["--encoding", "latin1"]),
])
@pytest.mark.parametrize("format", FORMATS)
def test_options_are_owconverts(documents, options, arguments, format):
    path = documents["full"]
    assert owreader.open(path, **options).render(format) == \
        owconvert("--to", format, *arguments, path).stdout


def test_the_wrappers(documents):
    path = documents["full"]
    document = owreader.open(path)
    assert document.to_text() == document.render("text").decode()
    assert document.to_html() == document.render("html").decode()
    assert document.to_html(fragment=True).encode() == \
        owconvert("--to", "html", "--fragment", path).stdout
    assert "<title>Minutes</title>" in document.to_html(title="Minutes")
    assert document.to_json() == json.loads(owconvert("--to", "json", path).stdout)
    if "markdown" in owreader.formats():
        assert document.to_markdown() == document.render("markdown").decode()
    else:
        with pytest.raises(ValueError, match="unknown format 'markdown'"):
            document.to_markdown()
    with pytest.raises(ValueError, match="unknown format 'pdf'"):
        document.render("pdf")


def test_a_title_is_the_file_name_and_bytes_have_a_default(documents):
    assert "<title>full</title>" in owreader.open(documents["full"]).to_html()
    assert "<title>Document</title>" in owreader.open(documents["full"].read_bytes()).to_html()


def test_a_file_name_that_is_no_utf8_is_kept_in_the_title(documents, tmp_path):
    """As owconvert keeps it: old backups have Latin-1 names."""
    path = os.fsdecode(os.path.join(os.fsencode(tmp_path), b"caf\xe9.ow"))  # as listdir() names it
    with open(path, "wb") as file:
        file.write(documents["memo"].read_bytes())
    assert owreader.open(path).render("html") == owconvert("--to", "html", path).stdout


def test_an_output_file_replaces_an_older_one_whole(documents, tmp_path):
    output = tmp_path / "memo.txt"
    output.write_text("older")
    output.chmod(0o640)
    owreader.open(documents["memo"]).to_text(output)
    assert output.read_text() == owreader.open(documents["memo"]).to_text()
    assert stat.S_IMODE(output.stat().st_mode) == 0o640
    assert os.listdir(tmp_path) == ["memo.txt"]


def test_outputs_that_cannot_be_written(documents, tmp_path):
    document = owreader.open(documents["memo"])
    with pytest.raises(OSError, match="cannot write /dev/full: no space left") as full:
        document.to_text("/dev/full")
    assert full.value.errno == errno.ENOSPC
    with pytest.raises(FileNotFoundError, match="does not exist"):
        document.to_html(tmp_path / "missing" / "memo.html")
    assert os.listdir(tmp_path) == []
    copy = tmp_path / "memo.ow"
    copy.write_bytes(documents["memo"].read_bytes())
    with pytest.raises(ValueError, match="would replace the document itself"):
        owreader.open(copy).to_text(copy)
    assert copy.read_bytes() == documents["memo"].read_bytes()
