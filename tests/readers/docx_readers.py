"""What the DOCX real-reader tests share: the tools under test, the
documents they convert (the examples, and documents made with owwrite to
stress the output), conversions with owconvert, and LibreOffice run
headless on a batch of files at once.

The tools come from the environment the test is run with (ctest sets it):
OWCONVERT, OWWRITE, OW_EXAMPLES (the built examples) and OW_WORK_DIR (a
scratch directory of the build).
"""

import json
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

OWCONVERT = os.environ.get("OWCONVERT", "owconvert")
OWWRITE = os.environ.get("OWWRITE", "owwrite")
EXAMPLES = Path(os.environ.get("OW_EXAMPLES", "."))
EXAMPLE_NAMES = ("letter", "memo", "table", "report")

# Documents that stress the output, as owwrite markup.
STRESS_DOCUMENTS = {
    "empty": ".initial-ruler spacing=240 width=70\n",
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
    "every-attribute": (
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
    "spaces": (
        ".initial-ruler spacing=240 stops=10,20 width=70\n"
        "  two leading spaces\n"
        "a  b   c    d\n"
        "two trailing  \n"
        "before a tab  {tab}after{tab}{tab}x\n"
        "\n"
    ),
    "unended-header": (
        ".noend header\n"
        ".header\n"
        "a header without its block end{join}\n"
        ".body\n"
        "body text the module reads as the header\n"
    ),
}


def run(command, **options):
    """Runs a command, returning the completed process; raises on failure
    unless check=False is given."""
    options.setdefault("check", True)
    return subprocess.run(command, capture_output=True, **options)


def require_program(name):
    """Skips the test where the program is not installed
    (scripts/install-deps.sh installs it)."""
    if shutil.which(name) is None:
        raise unittest.SkipTest(f"{name} is not installed (scripts/install-deps.sh installs it)")


def write_document(markup, path):
    """Writes the markup's document to path with owwrite."""
    markup_path = Path(path).with_suffix(".owm")
    markup_path.write_text(markup, encoding="utf-8")
    run([OWWRITE, "-o", str(path), str(markup_path)])
    return Path(path)


def test_documents(directory):
    """The examples, the stress documents and the memo cut in its body,
    as {name: path} in a stable order."""
    directory = Path(directory)
    documents = {name: EXAMPLES / f"{name}.ow" for name in EXAMPLE_NAMES}
    for name, markup in STRESS_DOCUMENTS.items():
        documents[name] = write_document(markup, directory / f"{name}.ow")
    cut = directory / "cut-memo.ow"
    cut.write_bytes((EXAMPLES / "memo.ow").read_bytes()[:1700])  # the body starts at 1536
    documents["cut-memo"] = cut
    return documents


def owconvert(document, *arguments):
    """owconvert's output for the document, as bytes. A cut document is
    converted with status 1 (ended early); other failures raise."""
    result = run([OWCONVERT, *arguments, "-o", "-", str(document)], check=False)
    ended_early = result.returncode == 1 and b"ended early" in result.stderr
    if result.returncode != 0 and not ended_early:
        raise AssertionError(f"owconvert {' '.join(arguments)} {document}: {result.stderr.decode()}")
    return result.stdout


def convert_all(documents, directory, *arguments):
    """Each document's DOCX in directory, as {name: path}."""
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    packages = {}
    for name, document in documents.items():
        packages[name] = directory / f"{name}.docx"
        packages[name].write_bytes(owconvert(document, "--to", "docx", *arguments))
    return packages


def json_model(document):
    return json.loads(owconvert(document, "--to", "json"))


def text_blocks(document):
    """owconvert's text output as {"header": [...], "body": [...],
    "footer": [...]} lists of lines; a document without header and footer
    text has only a body."""
    text = owconvert(document).decode("utf-8")
    blocks = {"header": [], "body": [], "footer": []}
    current = "body"
    for line in text.split("\n")[:-1]:
        label = line.removeprefix("=== ").removesuffix(" ===")
        if line.startswith("=== ") and line.endswith(" ===") and label in blocks:
            current = label
            continue
        blocks[current].append(line)
    return blocks


def soffice_convert(files, target, outdir):
    """Converts every file in one headless LibreOffice process, with a
    private profile, into outdir; returns {file: converted path}. `target`
    is a --convert-to argument such as 'txt:Text (encoded):UTF8' (the
    extension is what comes before ':')."""
    require_program("soffice")
    outdir = Path(outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    extension = target.split(":", 1)[0]
    with tempfile.TemporaryDirectory(prefix="ow-soffice-") as profile:
        run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
             "--convert-to", target, "--outdir", str(outdir), *map(str, files)], timeout=600)
    converted = {}
    for file in files:
        path = outdir / f"{Path(file).stem}.{extension}"
        if not path.exists():
            raise AssertionError(f"LibreOffice did not convert {file}")
        converted[file] = path
    return converted


def package_parts(package):
    """The names of a ZIP package's members, in order."""
    with zipfile.ZipFile(package) as archive:
        return [info.filename for info in archive.infolist()]
