"""python-docx reads every DOCX owconvert writes, of the examples and of
documents made to stress it, as `owconvert --to json` describes the
document: in the body, header and footer, the paragraphs' texts (tabs and
soft line ends included), every character's bold, italic, underline,
strikethrough, font and size, and each paragraph's tab stops, hanging
indent, alignment and line spacing.

A ruler wider than 256 columns has its stops out of order: the DOCX holds
those a tab can reach, each beyond every stop before it.

What the JSON says and the DOCX shows apart: a font other than the
document's first is Liberation Mono (the first is the styles' Courier
New); line spacing is a multiple of the paragraph's tallest text, never
below single; an indent is held to the page's text width less a column.
"""

import unittest

import readers

try:
    import docx
    from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_TAB_ALIGNMENT
except ImportError:
    docx = None

TEXT_WIDTH = 12240 - 2 * 1440  # letter, one-inch margins
COLUMN = 144
OTHER_FONT = "Liberation Mono"


def expected_text(paragraph):
    parts = []
    for inline in paragraph["content"]:
        parts.append({"text": inline.get("text"), "tab": "\t", "lineBreak": "\n"}[inline["type"]])
    return "".join(parts)


def expected_characters(paragraph, defaults):
    """(character, bold, italic, underline, strike, font, size) of each
    character of the JSON paragraph's text runs."""
    characters = []
    for inline in paragraph["content"]:
        if inline["type"] != "text":
            continue
        attributes = set(inline["attributes"])
        font = None if inline["font"] == defaults["font"] else OTHER_FONT
        size = None if inline["charHeight"] == 24 else inline["charHeight"] / 2
        for character in inline["text"]:
            characters.append((character, "bold" in attributes, "italic" in attributes,
                               "underline" in attributes, "strikethrough" in attributes, font, size))
    return characters


def docx_characters(paragraph):
    characters = []
    for run in paragraph.runs:
        size = run.font.size.pt if run.font.size is not None else None
        for character in run.text:
            if character in "\t\n":
                continue
            characters.append((character, bool(run.bold), bool(run.italic),
                               bool(run.underline), bool(run.font.strike), run.font.name, size))
    return characters


def reachable_stops(stops):
    """The ruler's stops that a tab can reach, each beyond every stop before
    it: a word processor takes the first stop beyond a tab's column, so the
    others would catch tabs."""
    reachable = []
    for stop in stops:
        if not reachable or stop // COLUMN > reachable[-1] // COLUMN:
            reachable.append(stop)
    return reachable


def expected_line_spacing(paragraph, defaults):
    heights = [inline["charHeight"] for inline in paragraph["content"] if inline["type"] == "text"]
    tallest = max(heights) if heights else defaults["charHeight"]
    lines = max(240, round(paragraph["lineSpacing"] * 240 / (tallest * 10)))
    return None if lines == 240 else lines / 240


@unittest.skipIf(docx is None, "python3-docx is not installed (scripts/install-deps.sh installs it)")
class PythonDocxReadsDocx(readers.ConvertedDocuments):
    FORMAT = "docx"

    def regions(self, name):
        """{region: (JSON paragraphs, python-docx paragraphs)}."""
        model = readers.json_model(self.documents[name])
        document = docx.Document(str(self.packages[name]))
        section = document.sections[0]
        shown = {"body": document.paragraphs}
        for region, part in (("header", section.header), ("footer", section.footer)):
            # A header or footer the package lacks is linked to the previous
            # section's: python-docx must not be asked for its paragraphs.
            shown[region] = [] if part.is_linked_to_previous else part.paragraphs
        return model, {region: (model["regions"][region], shown[region]) for region in shown}

    def test_paragraphs_and_runs_equal_the_json(self):
        for name in self.documents:
            model, regions = self.regions(name)
            for region, (expected, shown) in regions.items():
                with self.subTest(document=name, region=region):
                    self.assertEqual([p.text for p in shown], [expected_text(p) for p in expected])
                    for wanted, paragraph in zip(expected, shown):
                        self.assertEqual(docx_characters(paragraph),
                                         expected_characters(wanted, model["defaults"]))

    def test_paragraph_formats_equal_the_json(self):
        for name in self.documents:
            model, regions = self.regions(name)
            for region, (expected, shown) in regions.items():
                for index, (wanted, paragraph) in enumerate(zip(expected, shown)):
                    with self.subTest(document=name, region=region, paragraph=index):
                        shape = paragraph.paragraph_format
                        stops = [(stop.position.twips, stop.alignment) for stop in shape.tab_stops]
                        self.assertEqual(stops, [(p, WD_TAB_ALIGNMENT.LEFT)
                                                 for p in reachable_stops(wanted["tabStops"])])
                        indent = min(wanted["indent"], TEXT_WIDTH - COLUMN)
                        if indent:
                            self.assertEqual(shape.left_indent.twips, indent)
                            self.assertEqual(shape.first_line_indent.twips, -indent)
                        else:
                            self.assertIsNone(shape.left_indent)
                        centred = WD_ALIGN_PARAGRAPH.CENTER if wanted["alignment"] == "center" else None
                        self.assertEqual(paragraph.alignment, centred)
                        self.assertEqual(shape.line_spacing,
                                         expected_line_spacing(wanted, model["defaults"]))

    def test_the_body_font_is_monospace_twelve_point(self):
        document = docx.Document(str(self.packages["letter"]))
        normal = document.styles["Normal"].font
        self.assertEqual(normal.name, "Courier New")
        self.assertEqual(normal.size.pt, 12)

    def test_the_stress_documents_show_what_they_stress(self):
        model, regions = self.regions("hundred-stops")
        self.assertEqual(len(regions["body"][1][0].paragraph_format.tab_stops), 100)
        _, regions = self.regions("huge-indent")
        self.assertEqual(regions["body"][1][0].paragraph_format.left_indent.twips, TEXT_WIDTH - COLUMN)
        _, regions = self.regions("blocks-and-attributes")
        first = regions["body"][1][0].runs[0]
        self.assertTrue(first.bold and first.italic and first.underline and first.font.strike)
        self.assertEqual(first.font.name, None)
        self.assertEqual(regions["body"][1][0].runs[-1].font.name, OTHER_FONT)


if __name__ == "__main__":
    unittest.main()
