"""A document of 256 MB iterated paragraph by paragraph in flat memory."""

from __future__ import annotations

import hashlib
import json
import subprocess
import sys

import pytest

from conftest import GENERATOR, OWCONVERT

# Iterates and reports the text's hash, the paragraphs and the growth of the
# peak resident memory over what the process held before iterating.
ITERATE = """
import hashlib, json, sys
import owreader

# Not getrusage's maxrss, which Linux carries over from the parent that
# started the process.
def memory_kb(field):
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field))

document = owreader.open(sys.argv[1], header_footer=False)
before = memory_kb("VmRSS:")
digest, count = hashlib.sha256(), 0
for paragraph in document.iter_paragraphs():
    digest.update(paragraph.text.encode() + b"\\n")
    count += 1
peak = memory_kb("VmHWM:")
print(json.dumps({"sha256": digest.hexdigest(), "paragraphs": count,
                  "growth_mb": (peak - before) / 1024}))
"""


@pytest.mark.slow
def test_a_256_mb_document_iterates_in_flat_memory(tmp_path):
    path = tmp_path / "large.ow"
    with open(path, "wb") as out:
        GENERATOR.write_document(out, "prose", 256 << 20, 5)
    # The iteration and owconvert's text of the same paragraphs, at once.
    iterated = subprocess.Popen([sys.executable, "-c", ITERATE, str(path)],
                                stdout=subprocess.PIPE, text=True)
    converted = subprocess.Popen([str(OWCONVERT), "--to", "text", "--no-header-footer",
                                  str(path)], stdout=subprocess.PIPE)
    expected = hashlib.sha256()
    for chunk in iter(lambda: converted.stdout.read(1 << 20), b""):
        expected.update(chunk)
    result = json.loads(iterated.communicate()[0])
    assert converted.wait() == 0 and iterated.returncode == 0
    assert result["sha256"] == expected.hexdigest()
    assert result["paragraphs"] > 1_000_000
    assert result["growth_mb"] < 32, result
