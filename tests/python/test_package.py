"""The package as its users meet it: the manual help() shows, the type
stubs, and the filter module it finds by itself."""

from __future__ import annotations

import ast
import inspect
import os
import pydoc
import re
from pathlib import Path

import owreader
from owreader import _native

PACKAGE = Path(owreader.__file__).parent


def test_help_reads_as_a_manual():
    manual = pydoc.render_doc(owreader, renderer=pydoc.plaintext)
    for section in ("Documents", "Random access and raw calls", "Errors", "Threads and machines"):
        assert section in manual
    for name in owreader.__all__:
        public = getattr(owreader, name)
        if isinstance(public, type) or inspect.isroutine(public):
            assert (public.__doc__ or "").strip(), name
            assert name in manual, name
    for name in ("text", "paragraphs", "iter_paragraphs", "render", "to_text", "to_html",
                 "to_markdown", "to_json", "checkpoints", "resume", "warnings", "complete"):
        assert getattr(owreader.Document, name).__doc__, name


def test_the_reference_names_everything_public():
    reference = (Path(os.environ.get("OW_SOURCE_DIR", PACKAGE.parents[2])) / "docs" /
                 "python.md").read_text()
    public = set(owreader.__all__) - {"Source"}
    public |= {name for name in dir(owreader.Document) if not name.startswith("_")}
    public |= set(owreader.Paragraph.__match_args__) | set(owreader.Run.__match_args__)
    public |= set(owreader.EVENT_TYPES) | {"convert", "submit"}
    # Every name stands in the reference's code: its blocks and inline code.
    blocks = re.findall(r"```.*?```", reference, re.S)
    inline = re.findall(r"`([^`\n]+)`", re.sub(r"```.*?```", "", reference, flags=re.S))
    named = set(re.findall(r"\w+", " ".join(blocks + inline)))
    assert sorted(public - named) == []


def test_the_stubs_name_what_the_native_layer_holds():
    assert (PACKAGE / "py.typed").exists()
    stub = ast.parse((PACKAGE / "_native.pyi").read_text())
    stubbed = {node.name for node in stub.body
               if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    native = {name for name in dir(_native) if not name.startswith("_")}
    assert stubbed == native
    fields = {node.name for node in next(n for n in stub.body if getattr(n, "name", "") ==
                                         "Paragraph").body if isinstance(node, ast.FunctionDef)}
    assert fields == set(owreader.Paragraph.__match_args__)


def test_the_filter_module_is_the_packages_own():
    info = owreader.module_info()
    assert "LD_LIBRARY_PATH" not in os.environ
    assert Path(info.path).name == "libowfilter.so.1" and Path(info.path).exists()
    bundled = PACKAGE / "_lib" / "libowfilter.so.1"
    assert Path(info.path) == bundled or not bundled.exists()
    assert len(info.build_date.split()) == 3 and info.build_time.count(":") == 2
