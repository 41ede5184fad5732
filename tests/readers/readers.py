"""Shared helpers of the real-reader tests: the tools under test, documents
made with owwrite, conversions with owconvert, LibreOffice run headless on a
batch of files at once, the text of ODF paragraphs and the parts of a ZIP
package.

The tools come from the environment the test is run with (ctest sets it):
OWCONVERT, OWWRITE, OW_EXAMPLES (the built examples) and OW_WORK_DIR (a
scratch directory of the build).
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

OWCONVERT = os.environ.get("OWCONVERT", "owconvert")
OWWRITE = os.environ.get("OWWRITE", "owwrite")
EXAMPLES = Path(os.environ.get("OW_EXAMPLES", "."))
EXAMPLE_NAMES = ("letter", "memo", "table", "report")

TEXT_NS = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
STYLE_NS = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
OFFICE_NS = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
MANIFEST_NS = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"

# Documents that stress the outputs, as owwrite markup: the real readers
# must take every one of them.
EVERY_ATTRIBUTE = (
    ".initial-ruler spacing=240 stops=10,20 width=70\n"
    "{b}{u}{i}{s}every attribute at once{s}{i}{u}{b} {font 3}another font{font 1}\n"
    "a mark{special}here, {lit 01}{lit 9B}{lit E1} from the code page\n"
    "{center}centred, then a line{soft}  inside the paragraph\n"
)
SPACES = (
    ".initial-ruler spacing=240 stops=10,20 width=70\n"
    "  two leading spaces\n"
    "a  b   c    d\n"
    "two trailing  \n"
    "before a tab  {tab}after{tab}{tab}x\n"
)


def ruler_bytes(stops, width):
    """An initial ruler as `.at 0` bytes: single spacing, a stop at each of
    the columns, `width` columns. Columns from 256 on wrap: the stop lands
    at the column less 256, out of order."""
    columns = ["31"] + ["10" if column in stops else "2E" for column in range(1, width)]
    return " ".join(columns + ["11"])


# Stops at columns 10, 20, 260 and 300: the ruler's stops are 10, 20, 4 and
# 44, and a tab takes the first of them beyond its column; one with no stop
# beyond it moves on one column.
PAST_THE_STOPS = "a line that goes on beyond the ruler's last stop"
WRAPPED_RULER = (
    ".at 0 " + ruler_bytes({10, 20, 260, 300}, 320) + "\n"
    "wa{tab}wb{tab}wc{tab}wd\n"
    "long text up to{tab}we\n"
    + PAST_THE_STOPS + "{tab}wf{tab}wg\n"
)
WRAPPED_RULER_COLUMNS = {"wa": 0, "wb": 10, "wc": 20, "wd": 44, "we": 20,
                         "wf": len(PAST_THE_STOPS) + 1, "wg": len(PAST_THE_STOPS) + 4}


STRESS_DOCUMENTS = {
    "empty-body": ".initial-ruler spacing=240 width=70\n",
    "huge-indent": (
        ".initial-ruler spacing=240 stops=250 width=255\n"
        "far{indent}out{soft}the next line starts at column 251\n"
    ),
    "hundred-stops": (
        ".initial-ruler spacing=240 stops="
        + ",".join(str(2 * i) for i in range(1, 101))
        + " width=255\n"
        + "{tab}".join("x" for _ in range(101))
        + "\n"
    ),
    "double-spacing": (
        ".initial-ruler spacing=480 stops=8 width=70\n"
        "one{tab}double-spaced{soft}paragraph\n"
    ),
    "every-attribute": EVERY_ATTRIBUTE,
    "spaces": SPACES,
    "blocks-and-attributes": (
        ".initial-ruler spacing=480 stops=10,20 width=70\n"
        ".header\n"
        "{b}{i}head{i}{b} & <footer> \"quoted\"{join}\n"
        ".footer\n"
        "{center}{u}page {special}{u}{join}\n"
        ".body\n"
        "{b}{u}{i}{s}every attribute at once{s}{i}{u}{b} {font 3}another font{font 1}\n"
        "a mark{special}here, {lit 01}{lit 9B}{lit E1} from the code page <&>\n"
        "{center}centred, then a line{soft}  inside the paragraph\n"
        "{b}bold{tab}{u}tab{u}{b}{soft}{s}struck{s}{br}\n"
        "1.{indent}a hanging{soft}indent{soft}\n"
    ),
    "wrapped-ruler": WRAPPED_RULER,
    "trailing-empty-paragraph": "a paragraph, then an empty one\n\n",
    "unended-header": (
        ".noend header\n"
        ".header\n"
        "a header without its block end{join}\n"
        ".body\n"
        "body text the module reads as the header\n"
    ),
}


class ConvertedDocuments(unittest.TestCase):
    """A test case over test_documents() in a scratch folder (`work`) and,
    where FORMAT is set, their outputs in that format (`packages`); it is
    skipped where PROGRAM, the reader it needs, is not installed."""

    FORMAT = None
    PROGRAM = None

    @classmethod
    def setUpClass(cls):
        if cls.PROGRAM:
            require_program(cls.PROGRAM)
        cls.scratch = tempfile.TemporaryDirectory(prefix=f"ow-{cls.__name__}-")
        cls.work = Path(cls.scratch.name)
        cls.documents = test_documents(cls.work)
        if cls.FORMAT:
            cls.packages = convert_all(cls.documents, cls.work / cls.FORMAT, cls.FORMAT)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()


def run(command, **options):
    """Runs a command, returning the completed process; raises on failure
    unless check=False is given."""
    options.setdefault("check", True)
    return subprocess.run(command, capture_output=True, **options)


def write_document(markup, path):
    """Writes the markup's document to path with owwrite."""
    markup_path = Path(path).with_suffix(".owm")
    markup_path.write_text(markup, encoding="utf-8")
    run([OWWRITE, "-o", str(path), str(markup_path)])
    return Path(path)


def cut_document(source, path, keep):
    """A copy of the document at source cut after `keep` bytes."""
    Path(path).write_bytes(Path(source).read_bytes()[:keep])
    return Path(path)


def test_documents(directory):
    """The examples and the stress documents, with a cut copy of the memo,
    as {name: path} in a stable order."""
    directory = Path(directory)
    documents = {name: EXAMPLES / f"{name}.ow" for name in EXAMPLE_NAMES}
    for name, markup in STRESS_DOCUMENTS.items():
        documents[name] = write_document(markup, directory / f"{name}.ow")
    # Cut in the middle of the body (it starts at offset 1536).
    documents["cut-memo"] = cut_document(EXAMPLES / "memo.ow", directory / "cut-memo.ow", 1700)
    return documents


def owconvert(document, *arguments):
    """owconvert's output for the document, as bytes. A cut document is
    converted with status 1 (ended early); other failures raise."""
    result = run([OWCONVERT, *arguments, "-o", "-", str(document)], check=False)
    if result.returncode not in (0, 1) or (result.returncode == 1 and b"ended early" not in result.stderr):
        raise AssertionError(f"owconvert {' '.join(arguments)} {document}: {result.stderr.decode()}")
    return result.stdout


def convert_to(document, fmt, path, *arguments):
    """Writes owconvert's `fmt` output of the document to path."""
    Path(path).write_bytes(owconvert(document, "--to", fmt, *arguments))
    return Path(path)


def convert_all(documents, directory, fmt, *arguments):
    """Each document's `fmt` output in directory, as {name: path}."""
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    return {
        name: convert_to(document, fmt, directory / f"{name}.{fmt}", *arguments)
        for name, document in documents.items()
    }


def json_model(document):
    return json.loads(owconvert(document, "--to", "json"))


def text_blocks(document):
    """owconvert's text output split into its blocks: {"header": [...],
    "body": [...], "footer": [...]} lists of lines; a document without
    header and footer text has only a body."""
    text = owconvert(document).decode("utf-8")
    blocks = {"header": [], "body": [], "footer": []}
    lines = text.split("\n")[:-1] if text else []
    current = "body"
    for line in lines:
        label = line.removeprefix("=== ").removesuffix(" ===")
        if line.startswith("=== ") and line.endswith(" ===") and label in blocks:
            current = label
            continue
        blocks[current].append(line)
    return blocks


def require_program(name):
    """Skips the test where the program is not installed
    (scripts/install-deps.sh installs it)."""
    if shutil.which(name) is None:
        raise unittest.SkipTest(f"{name} is not installed (scripts/install-deps.sh installs it)")


def soffice_convert(files, target, outdir):
    """Converts every file in one headless LibreOffice process, with a
    private profile so that parallel runs do not meet, into outdir; returns
    {file: converted path}. `target` is a --convert-to argument such as
    'txt:Text (encoded):UTF8' (the extension is what comes before ':')."""
    require_program("soffice")
    outdir = Path(outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    extension = target.split(":", 1)[0]
    with tempfile.TemporaryDirectory(prefix="ow-soffice-") as profile:
        run(
            [
                "soffice",
                f"-env:UserInstallation=file://{profile}",
                "--headless",
                "--norestore",
                "--convert-to",
                target,
                "--outdir",
                str(outdir),
                *map(str, files),
            ],
            timeout=600,
        )
    converted = {}
    for file in files:
        path = outdir / f"{Path(file).stem}.{extension}"
        if not path.exists():
            raise AssertionError(f"LibreOffice did not convert {file}")
        converted[file] = path
    return converted


def libreoffice_text(path):
    """LibreOffice's plain-text export as lines: its byte-order mark
    dropped and its line ends made LF, nothing else changed."""
    text = Path(path).read_bytes().decode("utf-8").removeprefix("\ufeff")
    text = text.replace("\r\n", "\n")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")


def paragraph_text(element):
    """The text of an ODF paragraph element as a reader shows it: its
    characters, text:s as its count of spaces, text:tab as a tab and
    text:line-break as a new line, through spans."""
    parts = [element.text or ""]
    for child in element:
        tag = child.tag
        if tag == f"{{{TEXT_NS}}}s":
            parts.append(" " * int(child.get(f"{{{TEXT_NS}}}c", "1")))
        elif tag == f"{{{TEXT_NS}}}tab":
            parts.append("\t")
        elif tag == f"{{{TEXT_NS}}}line-break":
            parts.append("\n")
        else:
            parts.append(paragraph_text(child))
        parts.append(child.tail or "")
    return "".join(parts)


def block_lines(root, block):
    """The lines of the paragraphs inside the first style:header or
    style:footer (`block`) of an ODF document, a soft line end starting a
    new line."""
    element = root.find(f".//{{{STYLE_NS}}}master-page/{{{STYLE_NS}}}{block}")
    if element is None:
        return []
    lines = []
    for paragraph in element.iter():
        if paragraph.tag in (f"{{{TEXT_NS}}}p", f"{{{TEXT_NS}}}h"):
            lines.extend(paragraph_text(paragraph).split("\n"))
    return lines


def parse_xml(data):
    return ElementTree.fromstring(data)


def package_parts(package):
    """The names of a ZIP package's members, in order."""
    with zipfile.ZipFile(package) as archive:
        return [info.filename for info in archive.infolist()]


MARGIN = 72  # points: the one-inch margin
POINTS_PER_COLUMN = 7.2  # a tenth of an inch


def words_on_first_page(pdf):
    """{word: (x, y)} of the first page's words, the first place of each."""
    boxes = run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"]).stdout
    words = {}
    for x, y, word in re.findall(rb'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', boxes):
        words.setdefault(word.decode(), (float(x), float(y)))
    return words


def check_words_at_columns(test, words, columns):
    """Each word of `columns` ({word: column}) starts at its column."""
    for word, column in columns.items():
        with test.subTest(word=word):
            test.assertIn(word, words)
            test.assertAlmostEqual(words[word][0], MARGIN + column * POINTS_PER_COLUMN, delta=1)


def check_laid_out_pages(test, packages, work, picture):
    """LibreOffice lays out, of the packages ({name: path} of
    test_documents()), the price list (`table`) with every column at its
    tab stop, the wrapped ruler's tabs at the stops they reach and the memo
    with its header above the body and its footer below; the table's first
    page is rendered to OW_WORK_DIR/`picture`.png for the docs."""
    require_program("pdftotext")
    require_program("pdftoppm")
    table, memo, wrapped = packages["table"], packages["memo"], packages["wrapped-ruler"]
    pdfs = soffice_convert([table, memo, wrapped], "pdf", Path(work) / "pdf")
    # The ruler of the price list: stops at columns 28, 38, 50 and 62.
    check_words_at_columns(test, words_on_first_page(pdfs[table]), {
        "Code": 28, "P-101": 28, "R-440": 28, "Unit": 38, "ream": 38, "bottle": 38,
        "4.20": 50, "11.90": 50, "Stock": 62, "low": 62, "to": 62, "41.95": 62})
    check_words_at_columns(test, words_on_first_page(pdfs[wrapped]), WRAPPED_RULER_COLUMNS)
    memo_words = words_on_first_page(pdfs[memo])
    test.assertLess(memo_words["MEMORANDUM"][1], memo_words["To:"][1], "the header above the body")
    test.assertGreater(memo_words["Confidential"][1], memo_words["Questions"][1],
                       "the footer below it")
    png_dir = Path(os.environ.get("OW_WORK_DIR", work))
    png_dir.mkdir(parents=True, exist_ok=True)
    run(["pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile",
         str(pdfs[table]), str(png_dir / picture)])
    test.assertTrue((png_dir / f"{picture}.png").read_bytes().startswith(b"\x89PNG"))
