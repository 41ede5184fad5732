"""Documents decoded on many threads at once, and one document read from
several threads."""

from __future__ import annotations

import concurrent.futures
import threading

import owreader
from conftest import generated

READS = {
    "text": lambda d: d.text,
    "paragraphs": lambda d: d.paragraphs,
    "streamed": lambda d: tuple(d.iter_paragraphs()),
    "html": lambda d: d.render("html"),
    "checkpoints": lambda d: d.checkpoints(every=50),
}


def test_many_documents_on_many_threads():
    sources = [generated(shape, 32 << 10, seed) for seed in range(3)
               for shape in ("prose", "tabs", "attributes", "mixed")]

    def read(data: bytes) -> tuple:
        document = owreader.open(data)
        return (document.text, document.paragraphs, document.to_json(),
                [str(call) for call in list(owreader.events(data))[-50:]])

    expected = [read(data) for data in sources]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert list(pool.map(read, sources)) == expected


def test_one_document_read_from_many_threads_at_once():
    data = generated("mixed", 512 << 10)
    expected = {name: read(owreader.open(data)) for name, read in READS.items()}
    shared = owreader.open(data)
    start = threading.Barrier(2 * len(READS))

    def read(name: str):
        start.wait()
        return name, READS[name](shared)

    with concurrent.futures.ThreadPoolExecutor(2 * len(READS)) as pool:
        results = list(pool.map(read, list(READS) * 2))
    for name, value in results:
        assert value == expected[name], name
