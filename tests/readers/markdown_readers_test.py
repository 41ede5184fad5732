#!/usr/bin/env python3
"""owconvert --to markdown read back by the parsers pipelines use: cmark-gfm
(with GitHub's table and strikethrough extensions, its XML tree) and pandoc
(its gfm reader, its JSON tree).

Every document is also converted --to json, the document model, which says
what the Markdown must hold: each paragraph with text, in order, and the
labels of the header, body and footer where the text output has them. A
paragraph's lines are its soft line ends' lines, without the empty ones it
ends with (Markdown has no such line); a tab outside a table is the spaces
up to the tab's column. A table's rows are consecutive paragraphs with tabs,
no soft line end and one ruler, each cell the text between two tabs in the
column of the stop its tab reaches. The parser must find the very
characters, and nothing but paragraphs, line breaks, bold, italic,
strikethrough, tables, thematic breaks before the labels and the labels
themselves. Styles are compared word by word (whitespace takes the styles
its neighbours share): a word in one style keeps it exactly; in a word whose
style changes inside it, a character may lose its styles or take those of
its word, and in the documents whose styles change only beside spaces,
none may. pandoc turns every run
of whitespace into one space, so its text is compared with runs of
whitespace made one space.

Documents: the examples, a table of adversarial lines (each alone, bold,
after a soft line end, behind spaces and in a table cell), empty, a huge
indent, 100 tab stops, cut files, every attribute at once, and seeded
random ones with styles changing anywhere, even inside words
(OW_MARKDOWN_SEEDS of them, 12 unless set: set it higher for a longer
search).

Usage: markdown_readers_test.py OWWRITE OWCONVERT EXAMPLES_DIR
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

OWWRITE = OWCONVERT = EXAMPLES = None  # from the command line
RANDOM_DOCUMENTS = int(os.environ.get("OW_MARKDOWN_SEEDS", 12))
STYLES = ("bold", "italic", "strikethrough")  # what Markdown shows
TWIPS_PER_COLUMN = 144

# Lines that are markup if written as they stand.
ADVERSARIAL = [
    "*a*", "**b**", "_x_", "__y__", "~~s~~", "~t~", "# x", "#x", "###### six", "1. x",
    "1) x", "2024. year", "123456789. n", "- x", "-x", "+ x", "* x", "> quote", ">x",
    "---", "***", "___", "- - -", "===", "=", "`code`", "``a`b``", "```", "~~~ t",
    "[l](u)", "[x]: /url", "![i](u)", "[^1]: note", "- [ ] task", "<b>", "<!-- c -->",
    "<http://example.com>", "<a@b.c>", "a|b", "| a | b |", "|---|", ":---:", "\\",
    "a\\", "\\*", "x\\\\y", "&amp;", "&copy;", "&#32;", "&#x41;", "&", "a & b",
    "    four spaces", "  two", " one", "trailing  ", "snake_case_name", "a*b*c",
    "5 * 3 * 2", "<", ">", "|", "]", "[", "!", "\u00e9t\u00e9 \u00abguillemets\u00bb",
    "\u2500\u2500\u2500", "\u00bfqu\u00e9?", "**", "*", "~~", "__", "``",
]


def markup_text(text):
    """A markup text line that writes `text` as it stands."""
    text = text.replace("{", "{{")
    return "{.}" + text[1:] if text.startswith(".") else text


def run(*command, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))}: {done.stderr.decode()}")
    return done.stdout


# --- what the document model says ---------------------------------------

def tab_column(stops, column):
    for stop in stops:
        if stop // TWIPS_PER_COLUMN > column:
            return stop // TWIPS_PER_COLUMN, stops.index(stop)
    return column + 1, None


def styled(text, attributes):
    styles = frozenset(a for a in attributes if a in STYLES)
    return [(c, styles) for c in text]


def paragraph_lines(paragraph):
    """The lines of a paragraph: lists of (character, styles)."""
    stops = paragraph["tabStops"]
    indent = paragraph["indent"] // TWIPS_PER_COLUMN
    lines, line, column = [], [], 0
    for piece in paragraph["content"]:
        if piece["type"] == "text":
            line += styled(piece["text"], piece["attributes"])
            column += len(piece["text"])
        elif piece["type"] == "tab":
            target, _ = tab_column(stops, column)
            line += styled(" " * (target - column), ())
            column = target
        else:
            lines.append(line)
            line, column = [], indent
    lines.append(line)
    while len(lines) > 1 and not lines[-1]:
        lines.pop()
    return lines


def row_cells(paragraph):
    """A table row's cells: lists of (character, styles)."""
    stops = paragraph["tabStops"]
    cells, column = [[]], 0
    for piece in paragraph["content"]:
        if piece["type"] == "text":
            cells[-1] += styled(piece["text"], piece["attributes"])
            column += len(piece["text"])
        else:
            column, stop = tab_column(stops, column)
            index = len(cells) if stop is None else max(stop + 1, len(cells))
            cells += [[] for _ in range(index - len(cells) + 1)]
    return cells


def model_blocks(model):
    """The model's regions in the text output's order, each a label (when
    the header or footer holds paragraphs) and the paragraphs with text."""
    regions = model["regions"]
    labelled = bool(regions["header"] or regions["footer"])
    blocks = []
    for name in ("header", "body", "footer"):
        if labelled and (regions[name] or name == "body"):
            blocks.append(("label", name))
        for paragraph in regions[name]:
            if any(piece["type"] != "lineBreak" for piece in paragraph["content"]):
                blocks.append(("paragraph", paragraph))
    return blocks


# --- what a parser read ---------------------------------------------------

class UnintendedMarkup(AssertionError):
    pass


def cmark_blocks(markdown):
    """cmark-gfm's tree as blocks: ("label", name), ("paragraph", lines),
    ("table", rows of cells); lines and cells are lists of (character,
    styles)."""
    xml = run("cmark-gfm", "-e", "table", "-e", "strikethrough", "-t", "xml", stdin=markdown)
    root = ElementTree.fromstring(xml)

    def name(node):
        return node.tag.rpartition("}")[2]

    def inlines(node, styles, lines):
        for child in node:
            kind = name(child)
            if kind == "text":
                lines[-1] += [(c, styles) for c in child.text or ""]
            elif kind == "linebreak":
                lines.append([])
            elif kind in ("strong", "emph", "strikethrough"):
                style = {"strong": "bold", "emph": "italic"}.get(kind, kind)
                inlines(child, styles | {style}, lines)
            else:
                raise UnintendedMarkup(f"cmark-gfm found {kind}: {ElementTree.tostring(child)!r}")
        return lines

    blocks, rule = [], False
    for block in root:
        kind = name(block)
        if rule and kind != "html_block":
            raise UnintendedMarkup("a thematic break that no label follows")
        rule = kind == "thematic_break"
        if kind == "paragraph":
            blocks.append(("paragraph", inlines(block, frozenset(), [[]])))
        elif kind == "html_block":
            blocks.append(("label", label_of(block.text)))
        elif kind == "table":
            header, *rows = list(block)
            if any(len(cell) for cell in header):
                raise UnintendedMarkup("a table header that is not empty")
            blocks.append(("table", [[inlines(cell, frozenset(), [[]])[0] for cell in row]
                                     for row in rows]))
        elif kind != "thematic_break":
            raise UnintendedMarkup(f"cmark-gfm found {kind}")
    return blocks


def label_of(html):
    text = html.strip()
    if not (text.startswith("<!-- ") and text.endswith(" -->")):
        raise UnintendedMarkup(f"HTML that is no label: {html!r}")
    return text[5:-4]


def pandoc_blocks(markdown):
    """pandoc's tree as cmark_blocks gives cmark-gfm's."""
    tree = json.loads(run("pandoc", "-f", "gfm", "-t", "json", stdin=markdown))

    def inlines(items, styles, lines):
        for item in items:
            kind, content = item["t"], item.get("c")
            if kind == "Str":
                lines[-1] += [(c, styles) for c in content]
            elif kind == "Space":
                lines[-1].append((" ", styles))
            elif kind == "LineBreak":
                lines.append([])
            elif kind in ("Strong", "Emph", "Strikeout"):
                style = {"Strong": "bold", "Emph": "italic"}.get(kind, "strikethrough")
                inlines(content, styles | {style}, lines)
            else:
                raise UnintendedMarkup(f"pandoc found {kind}: {item}")
        return lines

    def cell_text(cell):
        blocks = cell[4]
        if not blocks:
            return []
        if len(blocks) != 1 or blocks[0]["t"] != "Plain":
            raise UnintendedMarkup(f"pandoc found a cell of {blocks}")
        return inlines(blocks[0]["c"], frozenset(), [[]])[0]

    blocks = []
    for block in tree["blocks"]:
        kind, content = block["t"], block.get("c")
        if kind == "Para":
            blocks.append(("paragraph", inlines(content, frozenset(), [[]])))
        elif kind == "RawBlock" and content[0] == "html":
            blocks.append(("label", label_of(content[1])))
        elif kind == "Table":
            head, bodies = content[3], content[4]
            if any(cell_text(cell) for row in head[1] for cell in row[1]):
                raise UnintendedMarkup("a table header that is not empty")
            blocks.append(("table", [[cell_text(cell) for cell in row[1]]
                                     for body in bodies for row in body[3]]))
        elif kind != "HorizontalRule":
            raise UnintendedMarkup(f"pandoc found {kind}")
    return blocks


# --- the comparison -------------------------------------------------------

def words(indexes, char):
    """The runs of indexes whose characters are not whitespace."""
    word = []
    for i in indexes:
        if char(i).isspace():
            if word:
                yield word
            word = []
        else:
            word.append(i)
    if word:
        yield word


def one_space(chars):
    """Runs of whitespace made one space, as pandoc reads them."""
    out = []
    for c, styles in chars:
        if c.isspace():
            if not out or out[-1][0] != " ":
                out.append((" ", frozenset()))
        else:
            out.append((c, styles))
    return out


class Reading:
    """Compares one parser's blocks with the model's."""

    def __init__(self, test, where, exact_styles, collapse):
        self.test, self.where = test, where
        self.exact_styles, self.collapse = exact_styles, collapse

    def same(self, found, wanted, what):
        if self.collapse:
            found, wanted = one_space(found), one_space(wanted)
        where = f"{self.where}, {what}"
        self.test.assertEqual("".join(c for c, _ in found), "".join(c for c, _ in wanted), where)
        for word in words(range(len(wanted)), lambda i: wanted[i][0]):
            styles = {wanted[i][1] for i in word}
            mixed = len(styles) > 1 and not self.exact_styles
            for i in word:
                c, got, want = found[i][0], found[i][1], wanted[i][1]
                text = "".join(wanted[j][0] for j in word)
                if mixed:
                    self.test.assertLessEqual(got, frozenset().union(*styles),
                                              f"{where}: {c!r} of {text!r} took a style")
                else:
                    self.test.assertEqual(got, want, f"{where}: {c!r} of {text!r}")

    def compare(self, found, wanted):
        wanted = list(wanted)
        at = 0
        for kind, content in found:
            self.test.assertLess(at, len(wanted), f"{self.where}: more blocks than paragraphs")
            if kind == "label":
                self.test.assertEqual(wanted[at], ("label", content), self.where)
                at += 1
            elif kind == "paragraph":
                self.test.assertEqual(wanted[at][0], "paragraph", self.where)
                lines = paragraph_lines(wanted[at][1])
                self.test.assertEqual(len(content), len(lines), f"{self.where}: lines of {lines}")
                for got, want in zip(content, lines):
                    self.same(got, want, "a paragraph")
                at += 1
            else:
                rows = [paragraph for k, paragraph in wanted[at:at + len(content)]
                        if k == "paragraph"]
                self.test.assertEqual(len(rows), len(content), f"{self.where}: table rows")
                self.test.assertGreaterEqual(len(rows), 2, f"{self.where}: a table of one row")
                for paragraph in rows:
                    self.test.assertEqual(paragraph["tabStops"], rows[0]["tabStops"])
                    kinds = {piece["type"] for piece in paragraph["content"]}
                    self.test.assertIn("tab", kinds, f"{self.where}: a row without a tab")
                    self.test.assertNotIn("lineBreak", kinds, f"{self.where}: a row of lines")
                for got, paragraph in zip(content, rows):
                    cells = row_cells(paragraph)
                    self.test.assertGreaterEqual(len(got), len(cells), self.where)
                    for i, got_cell in enumerate(got):
                        self.same(got_cell, cells[i] if i < len(cells) else [], f"cell {i}")
                at += len(rows)
        self.test.assertEqual(at, len(wanted), f"{self.where}: paragraphs left out")


# --- the documents ----------------------------------------------------------

def adversarial_markup():
    lines = [".initial-ruler stops=20,40 width=60"]
    for text in ADVERSARIAL:
        t = markup_text(text)
        lines += [t, "{b}" + t + "{b}", "x{soft}" + t, "{i}y{i}{soft}   " + t,
                  "  " + t + "  ", t + "{tab}" + t, "{s}z{s}{tab}" + t,
                  "w" + t + "w", "{b}w{b}" + t + "{i}w{i}"]
    return "\n".join(lines) + "\n"


def attributes_markup():
    """Every attribute at once, and styles changing beside spaces only."""
    return ("{b}{u}{i}{s}every attribute at once{s}{i}{u}{b}\n"
            "{b}bold {i}bold italic {s}all three{b} italic struck{i} struck{s} plain\n"
            "plain {b}bold{b} plain {i}italic{i} {s}struck{s} {u}underlined{u} end\n"
            "{b}{i}both{i}{b} and {s}{b}struck bold{b}{s}\n"
            "{b}\"quoted\"{b} ({i}parenthesised{i}) {s}*starred*{s} {b}#{b} {i}1.{i}\n"
            "{b}a line{soft}on two lines{b}\n"
            "{i}trailing {i}spaces  {b}and {b} more  \n")


def extreme_markups():
    stops = ",".join(str(2 * i + 2) for i in range(100))
    many_tabs = "{tab}".join(f"c{i}" for i in range(100))
    return {
        "empty": "",
        "only-breaks": "{soft}{soft}\n\n\n",
        "huge-indent": (".initial-ruler stops=250 width=260\n"
                        "1. {indent}" + "long text " * 60 + "{soft}after{soft}again\n"
                        "{indent}{soft}{soft}x\n"),
        "hundred-stops": (f".initial-ruler stops={stops} width=210\n"
                          + "\n".join([many_tabs] * 3) + "\n\n"
                          + "{tab}" * 120 + "end\n"),
        "attributes": attributes_markup(),
        "header-footer": (".header\n# heading?{tab}{b}page{b}\n.footer\n"
                          "- footer item\n.body\nbody\n"),
        "unended-footer": ".footer\nfoot\n.noend footer\n.body\nlost body\n",
    }


def random_markup(seed):
    rnd = random.Random(seed)
    words = ADVERSARIAL + ["word", "other", "text", "1.", "a", "-", "\u00e9", "\u00ab",
                           "\u00bb", "(x)", "\"q\"", ",", ".", "'", "x*y", "$5"]
    stops = sorted(rnd.sample(range(4, 80), rnd.randint(0, 6)))
    lines = [f".initial-ruler stops={','.join(map(str, stops))} width=90" if stops
             else ".initial-ruler width=90"]
    for _ in range(rnd.randint(5, 40)):
        pieces = []
        for _ in range(rnd.randint(0, 14)):
            roll = rnd.random()
            if roll < 0.25:
                pieces.append(rnd.choice(["{b}", "{i}", "{s}", "{u}"]))
            elif roll < 0.32:
                pieces.append("{tab}")
            elif roll < 0.36:
                pieces.append("{soft}")
            elif roll < 0.40:
                pieces.append("{special}")
            elif roll < 0.45:
                pieces.append(" " * rnd.randint(1, 5))
            else:
                pieces.append(rnd.choice(words).replace("{", "{{"))
                if rnd.random() < 0.6:
                    pieces.append(" ")
        line = "".join(pieces)
        lines.append("{.}" + line[1:] if line.startswith(".") else line)
    return "\n".join(lines) + "\n"


class MarkdownReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="markdown-readers-")
        cls.docs = {}  # name -> (path, exact styles)
        for example in sorted(os.listdir(EXAMPLES)):
            if example.endswith(".ow"):
                cls.docs[example[:-3]] = (os.path.join(EXAMPLES, example), True)
        markups = {"adversarial": adversarial_markup(), **extreme_markups()}
        markups.update({f"random-{seed}": random_markup(seed) for seed in range(RANDOM_DOCUMENTS)})
        for name, markup in markups.items():
            path = os.path.join(cls.dir, name + ".ow")
            run(OWWRITE, "-o", path, "-", stdin=markup.encode())
            cls.docs[name] = (path, name in ("attributes", "header-footer"))
        # Cut files: the report and the adversarial lines, stopped short.
        for name in ("report", "adversarial"):
            with open(cls.docs[name][0], "rb") as f:
                data = f.read()
            for size in (600, 1100, 1700, len(data) // 2, len(data) - 1):
                path = os.path.join(cls.dir, f"cut-{name}-{size}.ow")
                with open(path, "wb") as f:
                    f.write(data[:size])
                cls.docs[f"cut-{name}-{size}"] = (path, False)
        cls.outputs = {}
        for options in ((), ("--no-header-footer",)):
            for to in ("json", "markdown"):
                out = os.path.join(cls.dir, to + "".join(options))
                done = subprocess.run([OWCONVERT, "--to", to, *options, "-q", "--out-dir", out,
                                       *(path for path, _ in cls.docs.values())],
                                      capture_output=True)
                if done.returncode not in (0, 1):  # 1: the cut files end early
                    raise AssertionError(done.stderr.decode())
                ext = ".json" if to == "json" else ".md"
                for name, (path, _) in cls.docs.items():
                    base = os.path.splitext(os.path.basename(path))[0]
                    with open(os.path.join(out, base + ext), "rb") as f:
                        cls.outputs[(name, to, options)] = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def check(self, read, collapse):
        for options in ((), ("--no-header-footer",)):
            for name, (_, exact) in self.docs.items():
                with self.subTest(document=name, options=options):
                    model = json.loads(self.outputs[(name, "json", options)])
                    markdown = self.outputs[(name, "markdown", options)]
                    reading = Reading(self, f"{name} {' '.join(options)}", exact, collapse)
                    reading.compare(read(markdown), model_blocks(model))

    def test_cmark_gfm_reads_the_text_and_styles(self):
        self.check(cmark_blocks, collapse=False)

    def test_pandoc_reads_the_text_and_styles(self):
        self.check(pandoc_blocks, collapse=True)

    def test_tables_come_from_tabbed_lines(self):
        blocks = cmark_blocks(self.outputs[("table", "markdown", ())])
        tables = [content for kind, content in blocks if kind == "table"]
        self.assertEqual(len(tables), 1)
        self.assertEqual(len(tables[0]), 8)
        self.assertEqual("".join(c for c, _ in tables[0][0][0]), "Item")
        hundred = cmark_blocks(self.outputs[("hundred-stops", "markdown", ())])
        self.assertEqual([kind for kind, _ in hundred], ["table", "paragraph"])
        for row in hundred[0][1]:
            self.assertEqual(["".join(c for c, _ in cell) for cell in row if cell],
                             [f"c{i}" for i in range(100)])


def main():
    global OWWRITE, OWCONVERT, EXAMPLES
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    OWWRITE, OWCONVERT, EXAMPLES = sys.argv[1:4]
    missing = [p for p in ("cmark-gfm", "pandoc") if shutil.which(p) is None]
    if missing:
        print(f"SKIPPED: {' and '.join(missing)} not installed "
              "(scripts/install-deps.sh installs them)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])


if __name__ == "__main__":
    main()
