"""owreader.dask on a LocalCluster of four worker processes over 2,000
documents: the outputs are owconvert's byte for byte, and a worker killed
in the middle of a run loses nothing."""

from __future__ import annotations

import filecmp
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

distributed = pytest.importorskip("distributed")

import owreader.dask  # noqa: E402
from conftest import FULL_MARKUP, SOURCE_DIR, owconvert, owwrite  # noqa: E402

pytestmark = pytest.mark.slow

STAMP = b"ID0000000000"


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        yield client


@pytest.fixture(scope="module")
def tree(tmp_path_factory) -> Path:
    """2,000 documents, each a sample with a number of its own stamped into
    its text, in folders of a hundred; and one cut short, one of random
    bytes."""
    markups = [FULL_MARKUP] + [path.read_text()
                               for path in sorted((SOURCE_DIR / "examples").glob("*.owm"))]
    templates = [owwrite(markup + "Document ID0000000000\n") for markup in markups]
    root = tmp_path_factory.mktemp("tree")
    for i in range(2000):
        folder = root / f"part{i // 100:02d}"
        folder.mkdir(exist_ok=True)
        template = templates[i % len(templates)]
        (folder / f"doc{i:04d}.ow").write_bytes(template.replace(STAMP, b"ID%010d" % i))
    (root / "cut.ow").write_bytes(templates[0][:1700])
    (root / "random.ow").write_bytes(bytes((i * 7919 + 13) % 251 for i in range(5000)))
    return root


def _same_trees(left: Path, right: Path) -> int:
    """Asserts the two trees hold the same files byte for byte; their number."""
    compared = filecmp.dircmp(left, right)
    assert not compared.left_only and not compared.right_only
    _, mismatch, errors = filecmp.cmpfiles(left, right, compared.common_files, shallow=False)
    assert not mismatch and not errors
    return len(compared.common_files) + sum(_same_trees(left / name, right / name)
                                            for name in compared.common_dirs)


def _reference(tree: Path, out: Path, format: str) -> Path:
    owconvert("--to", format, "-r", "-q", "--out-dir", out, tree, check=False)
    return out


def test_outputs_are_owconverts_and_the_table_says_what_became_of_each(client, tree, tmp_path):
    table = owreader.dask.convert(tree, tmp_path / "out", to="html", client=client)
    assert _same_trees(tmp_path / "out", _reference(tree, tmp_path / "ref", "html")) == 2002
    assert [row.path for row in table] == sorted(
        (str(path) for path in tree.rglob("*.ow")), key=lambda p: p.split(os.sep))
    by_name = {Path(row.path).name: row for row in table}
    assert by_name["cut.ow"].status == "ended_early"
    assert by_name["cut.ow"].message.startswith("ended early at offset ")
    assert by_name["random.ow"].status == "converted"
    assert by_name["random.ow"].warnings[0].startswith("not an OfficeWriter document")
    assert sum(row.status == "converted" for row in table) == 2001
    assert by_name["doc0007.ow"].output == str(tmp_path / "out" / "part00" / "doc0007.html")
    assert all(row.seconds >= 0 and row.data is None for row in table)


def test_the_rows_are_in_the_order_of_the_inputs(client, tree, tmp_path):
    (tmp_path / "empty").mkdir()
    inputs = [tree / "part01" / "doc0100.ow", tmp_path / "empty", tree / "cut.ow"]
    table = owreader.dask.convert(inputs, tmp_path / "out", client=client)
    assert [(row.path, row.status) for row in table] == [
        (str(inputs[0]), "converted"), (str(inputs[1]), "failed"), (str(inputs[2]), "ended_early")]
    assert table[1].message == "directory holds no files"


def test_outputs_come_back_as_bytes(client, tree):
    files = sorted(tree.glob("part03/*.ow"))[:20]
    table = owreader.dask.convert(files, to="json", client=client)
    assert [row.data for row in table] == [owconvert("--to", "json", f).stdout for f in files]
    assert all(row.output is None for row in table)


def test_a_file_whose_output_a_document_holds_is_a_failed_row(client, tree, tmp_path):
    folder = tmp_path / "in"
    folder.mkdir()
    (folder / "letter.ow").write_bytes((tree / "part00" / "doc0000.ow").read_bytes())
    (folder / "letter.bak").write_bytes((tree / "part00" / "doc0001.ow").read_bytes())
    table = owreader.dask.convert(folder, tmp_path / "out", client=client)
    assert [(Path(row.path).name, row.status) for row in table] == [
        ("letter.bak", "failed"), ("letter.ow", "converted")]
    assert table[0].message == (f"its output {tmp_path / 'out' / 'letter.txt'} is already "
                                f"that of {folder / 'letter.ow'}")
    assert (tmp_path / "out" / "letter.txt").read_bytes() == owconvert(folder / "letter.ow").stdout


@pytest.mark.parametrize("options, message", [({"to": "pdf"}, "unknown format 'pdf'"),
                                              ({"encoding": "cp1252"}, "unknown encoding")])
def test_bad_options_raise_at_once_on_the_client(tree, tmp_path, options, message):
    """Not on every worker, retried, for every task."""
    with pytest.raises(ValueError, match=message):
        owreader.dask.submit(tree, tmp_path / "out", client=object(), **options)
    assert not (tmp_path / "out").exists()


def test_a_task_whose_workers_all_die_gives_failed_rows_and_the_rest_stand(client, tree,
                                                                             tmp_path):
    """The scheduler gives up on a task after a few workers died running it
    (a document that takes more memory than a worker has): its documents
    are rows that say so, the other tasks' rows and outputs are kept."""

    class KillsTheWorkerOfTheSecondTask(distributed.WorkerPlugin):
        def transition(self, key, start, finish, **kwargs):
            if finish == "executing" and str(key).endswith("-1"):
                os._exit(1)

    files = sorted(tree.glob("part07/*.ow"))[:3]
    client.register_worker_plugin(KillsTheWorkerOfTheSecondTask(), name="kills")
    try:
        table = owreader.dask.convert(files, tmp_path / "out", client=client, batch_documents=1)
    finally:
        client.unregister_worker_plugin("kills")
    assert [(row.path, row.status) for row in table] == [
        (str(files[0]), "converted"), (str(files[1]), "failed"), (str(files[2]), "converted")]
    assert table[1].message == "its task failed: every worker that ran it died"
    assert sorted(os.listdir(tmp_path / "out")) == [files[0].stem + ".txt", files[2].stem + ".txt"]


def test_a_worker_killed_in_the_middle_loses_nothing(client, tree, tmp_path):
    out = tmp_path / "out"
    futures, failures = owreader.dask.submit(tree, out, client=client, batch_documents=4)
    assert not failures and len(futures) > 400
    # Kill a worker that holds tasks once the run is under way.
    while sum(future.done() for future in futures) < 40:
        time.sleep(0.01)
    pids = client.run(os.getpid)
    busy = next(worker for worker, tasks in client.processing().items() if tasks)
    done_before = sum(future.done() for future in futures)
    os.kill(pids[busy], signal.SIGKILL)
    table = [row for batch in client.gather(futures) for row in batch]
    assert done_before < len(futures)
    assert len(table) == 2002 and sum(row.status == "converted" for row in table) == 2001
    assert _same_trees(out, _reference(tree, tmp_path / "ref", "text")) == 2002
    assert not any(name.startswith(".") for _, _, names in os.walk(out) for name in names)


def test_the_readme_recipe_on_a_scheduler_and_workers_started_apart(tree, tmp_path):
    """A scheduler and two "hosts" of two workers each, started as the
    README starts them on several machines, sharing one file system."""
    address_file = tmp_path / "scheduler.json"
    started = [subprocess.Popen([sys.executable, "-m", "dask", "scheduler", "--port", "0",
                                 "--no-dashboard", "--scheduler-file", str(address_file)],
                                stderr=subprocess.DEVNULL)]
    try:
        while not address_file.exists():
            time.sleep(0.05)
        for _ in range(2):
            started.append(subprocess.Popen(
                [sys.executable, "-m", "dask", "worker", "--scheduler-file", str(address_file),
                 "--nworkers", "2", "--nthreads", "1", "--no-dashboard"],
                stderr=subprocess.DEVNULL))
        with distributed.Client(scheduler_file=str(address_file)) as client:
            client.wait_for_workers(4, timeout=60)
            table = owreader.dask.convert(tree / "part05", tmp_path / "out", to="html",
                                          client=client)
        assert len(table) == 100 and {row.status for row in table} == {"converted"}
        owconvert("--to", "html", "-r", "-q", "--out-dir", tmp_path / "ref", tree / "part05")
        assert _same_trees(tmp_path / "out", tmp_path / "ref") == 100
    finally:
        for process in reversed(started):
            process.terminate()
            process.wait(timeout=60)
