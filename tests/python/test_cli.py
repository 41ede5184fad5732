"""python -m owreader, a small owconvert: the same outputs, messages and
exit statuses."""

from __future__ import annotations

import filecmp
import os
import pty
import shutil
import signal
import subprocess
import sys

import pytest

import owreader

from conftest import owconvert


def owreader_cli(*args, input: bytes | None = None) -> subprocess.CompletedProcess[bytes]:
    return subprocess.run([sys.executable, "-m", "owreader", *map(str, args)], input=input,
                          capture_output=True)


@pytest.mark.parametrize("arguments", [[], ["--to", "html", "--fragment"],
                                       ["--to", "JSON", "--no-header-footer"]])
def test_one_document_to_standard_output(documents, arguments):
    path = documents["full"]
    mine = owreader_cli(*arguments, path)
    assert mine.returncode == 0 and mine.stderr == b""
    assert mine.stdout == owconvert(*arguments, path).stdout
    piped = owreader_cli(*arguments, "-", input=path.read_bytes())
    assert piped.stdout == owconvert(*arguments, "-", input=path.read_bytes()).stdout


def test_a_tree_to_an_output_directory_is_owconverts(documents, tmp_path):
    tree = tmp_path / "tree"
    for name in ("memo", "letter", "noend", "random", "cut"):
        (tree / "deep" / name[:2]).mkdir(parents=True, exist_ok=True)
        shutil.copy(documents[name], tree / "deep" / name[:2] / f"{name}.ow")
    shutil.copy(documents["table"], tree / "table.with.dots.ow")
    mine = owreader_cli("--to", "html", "-r", "--out-dir", tmp_path / "mine", tree)
    theirs = owconvert("--to", "html", "-r", "--out-dir", tmp_path / "theirs", tree,
                       check=False)
    assert mine.returncode == theirs.returncode == 1  # the cut document
    comparison = filecmp.dircmp(tmp_path / "mine", tmp_path / "theirs")
    files = []

    def same(compared: filecmp.dircmp, prefix: str = "") -> None:
        assert not compared.left_only and not compared.right_only and not compared.funny_files
        _, mismatch, errors = filecmp.cmpfiles(compared.left, compared.right,
                                               compared.common_files, shallow=False)
        assert not mismatch and not errors
        files.extend(prefix + name for name in compared.common_files)
        for name, sub in compared.subdirs.items():
            same(sub, prefix + name + "/")

    same(comparison)
    assert len(files) == 6
    assert b"cut.ow: warning: ended early at offset" in mine.stderr
    assert b"random.ow: warning: not an OfficeWriter document" in mine.stderr


def test_failures_and_usage(documents, tmp_path):
    missing = owreader_cli(tmp_path / "missing.ow")
    assert missing.returncode == 1
    assert missing.stderr.decode() == f"owreader: {tmp_path / 'missing.ow'}: no such file\n"
    refused = owreader_cli("--strict", documents["random"])
    assert refused.returncode == 1 and b"not converted (--strict)" in refused.stderr
    assert refused.stdout == b""
    for arguments in (["--to", "pdf", documents["memo"]], [documents["memo"], documents["full"]],
                      ["-r", tmp_path], ["--out-dir", "-", documents["memo"]]):
        usage = owreader_cli(*arguments)
        assert usage.returncode == 2 and b"usage:" in usage.stderr, arguments
    help_words = b" ".join(owreader_cli("--help").stdout.split())  # help text wraps lines
    assert ", ".join(owreader.formats()).encode() in help_words


def test_of_two_documents_with_one_output_the_later_is_refused(documents, tmp_path):
    """Documents named as such (operands, files ending in .ow) claim their
    outputs first, as owconvert rules; nothing is silently overwritten."""
    tree = tmp_path / "tree"
    tree.mkdir()
    shutil.copy(documents["memo"], tree / "letter.bak")
    shutil.copy(documents["full"], tree / "letter.ow")
    shutil.copy(documents["memo"], tmp_path / "full.ow")
    out = tmp_path / "out"
    run = owreader_cli("-r", "--out-dir", out, documents["full"], tmp_path / "full.ow", tree)
    assert run.returncode == 1
    assert run.stderr.decode().splitlines() == [
        f"owreader: {tmp_path / 'full.ow'}: its output {out / 'full.txt'} is already that of "
        f"{documents['full']}",
        f"owreader: {tree / 'letter.bak'}: its output {out / 'letter.txt'} is already that of "
        f"{tree / 'letter.ow'}"]
    assert (out / "full.txt").read_bytes() == owconvert(documents["full"]).stdout
    assert (out / "letter.txt").read_bytes() == owconvert(documents["full"]).stdout


def test_a_reader_that_went_away_ends_it_as_owconvert_ends(documents):
    """``python -m owreader big.ow | head``: no traceback, ended by SIGPIPE."""
    run = subprocess.Popen([sys.executable, "-m", "owreader", documents["mixed"]],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    run.stdout.close()  # no reader left before anything is written
    assert run.wait() == -signal.SIGPIPE
    assert run.stderr.read() == b""


@pytest.mark.parametrize("format", ["odt", "docx"])
def test_a_package_is_not_written_to_a_terminal(documents, format):
    terminal, attached = pty.openpty()
    try:
        run = subprocess.run([sys.executable, "-m", "owreader", "--to", format, documents["memo"]],
                             stdout=attached, stderr=subprocess.PIPE)
    finally:
        os.close(attached)
        os.close(terminal)
    assert run.returncode == 2
    assert (f"{format} output is binary and not written to a terminal: give -o FILE or "
            "--out-dir") in run.stderr.decode()


def test_messages_come_in_the_order_of_the_inputs(tmp_path):
    (tmp_path / "empty").mkdir()
    names = [tmp_path / "first.ow", tmp_path / "empty", tmp_path / "last.ow"]
    run = owreader_cli("-r", "--out-dir", tmp_path / "out", *names)
    assert run.returncode == 1
    assert run.stderr.decode().splitlines() == [
        f"owreader: {names[0]}: no such file", f"owreader: {names[1]}: directory holds no files",
        f"owreader: {names[2]}: no such file"]


def test_a_name_with_a_line_break_is_quoted_as_owconvert_quotes_it(documents, tmp_path):
    path = tmp_path / "a\nb.ow"
    shutil.copy(documents["cut"], path)
    mine = owreader_cli(path)
    assert mine.stderr.count(b"\n") == 1
    assert mine.stderr.replace(b"owreader:", b"owconvert:", 1) == owconvert(path,
                                                                            check=False).stderr
