"""What the owreader tests share: the project's tools, documents made from
markup by owwrite, generated documents, and owconvert's outputs to compare
with.

The tests run against whichever owreader imports: the build tree's (ctest
sets PYTHONPATH) or an installed one. OW_BIN_DIR names the directory of the
built tools and OW_SOURCE_DIR the project's source.
"""

from __future__ import annotations

import io
import os
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE_DIR = Path(os.environ.get("OW_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BIN_DIR = Path(os.environ.get("OW_BIN_DIR", SOURCE_DIR / "build" / "debug" / "bin"))
OWWRITE = BIN_DIR / "owwrite"
OWCONVERT = BIN_DIR / "owconvert"


# The benchmarks' independent generator of documents.
sys.path.append(str(SOURCE_DIR / "bench"))
import independent_documents as GENERATOR  # noqa: E402

# A document with every construct the model reports: regions, rulers, tabs,
# an indent, soft and hard line ends, attributes, fonts, the mark, centring
# and letters beyond ASCII.
FULL_MARKUP = """\
.initial-ruler spacing=240 stops=10,30 width=60
.header
{b}ACME Trading{b}{tab}Quarterly letter
Second header line
.footer
{center}12 Dock Road{tab}page {special}
.body
Dear {b}Ms Smith{b}, {u}thank{u} you for {i}your{i} order of {s}12{s} 14 May.{br}
A line after a hard line end{soft}and one after a soft one.
.ruler spacing=360 stops=4,20 width=60
1. {indent}an indented item that goes on{soft}on its second line
{font 3}Another font{font 1} and back; caf\u00e9, na\u00efve, \u00a3 12
{center}Centred text

Item{tab}Qty{plaintab}Price{tab}{tab}{tab}{tab}far
"""

# A centring lasts across a line end and past the paragraph end after it,
# until a centred line's own paragraph end. With seven line ends in each
# group, stops every 256 of them fall on (and are put off from) several
# places in it.
CENTRED_MARKUP = "".join(f"{{center}}Title {i}{{br}}\nsubtitle\n{{center}}c{{soft}}d\n"
                         f"{{center}}end\nbody {i}\nmore\n" for i in range(300))


def owwrite(markup: str) -> bytes:
    """The document owwrite makes of `markup`."""
    return subprocess.run([str(OWWRITE), "-o", "-", "-"], input=markup.encode(),
                          capture_output=True, check=True).stdout


def generated(shape: str, size: int, seed: int = 1) -> bytes:
    """A document of the independent generator."""
    out = io.BytesIO()
    GENERATOR.write_document(out, shape, size, seed)
    return out.getvalue()


def owconvert(*args: str | os.PathLike[str], input: bytes | None = None,
              check: bool = True) -> subprocess.CompletedProcess[bytes]:
    return subprocess.run([str(OWCONVERT), *map(str, args)], input=input, capture_output=True,
                          check=check)


@pytest.fixture(scope="session")
def documents(tmp_path_factory: pytest.TempPathFactory) -> dict[str, Path]:
    """Sample documents by name, as files: the full markup, the centred one,
    every example,
    a generated one of each shape, one cut short, one whose header has no
    block end, and bytes that are no document."""
    folder = tmp_path_factory.mktemp("documents")
    made = {"full": owwrite(FULL_MARKUP), "centred": owwrite(CENTRED_MARKUP)}
    for example in sorted((SOURCE_DIR / "examples").glob("*.owm")):
        made[example.stem] = owwrite(example.read_text())
    for shape in ("prose", "tabs", "attributes", "mixed"):
        made[shape] = generated(shape, 24 << 10, seed=3)
    made["cut"] = made["prose"][:9000]
    made["noend"] = owwrite(".noend header\n.header\nA header that runs on\n.body\nBody\n")
    made["random"] = bytes((i * 7919 + 13) % 251 for i in range(5000))
    paths = {}
    for name, data in made.items():
        paths[name] = folder / f"{name}.ow"
        paths[name].write_bytes(data)
    return paths
