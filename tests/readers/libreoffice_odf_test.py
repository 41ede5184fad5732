"""LibreOffice reads every ODT and FODT owconvert writes, of the examples and
of documents made to stress it (empty, a huge indent, 100 tab stops, a cut
file, every attribute at once, runs of spaces), and shows the text
owconvert's text output holds.

The normalisation: LibreOffice's plain-text export writes the body alone,
after a byte-order mark and with CRLF or LF line ends; so its text, without
the mark and with LF ends, must equal `owconvert --to text
--no-header-footer` exactly (spaces and tabs included), and the header and
footer, as LibreOffice saves them again in its own ODF, must equal the lines
under owconvert's `=== header ===` and `=== footer ===` labels. A body
without paragraphs is one empty line in LibreOffice, whose documents always
hold a paragraph. Each set of files is converted by one LibreOffice process.

The tabbed table, the memo and a ruler wider than 256 columns are laid out
as PDF: every column of the table starts at its tab stop (a column is a
tenth of an inch from the left margin), each tab on the wide ruler, whose
stops come out of order, goes to the stop it reaches in the text output
and one with no stop beyond it one column on, the memo's header stands
above its body and its footer below, and the table's first page is
rendered to PNG (OW_WORK_DIR/table-page.png, the picture in the README).
"""

import tempfile
import unittest
from pathlib import Path

import readers


class LibreOfficeReadsOdf(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        readers.require_program("soffice")
        cls.scratch = tempfile.TemporaryDirectory(prefix="ow-readers-")
        work = Path(cls.scratch.name)
        cls.documents = readers.test_documents(work)
        cls.outputs = {"odt": {}, "fodt": {}}
        for fmt, outputs in cls.outputs.items():
            (work / fmt).mkdir()
            for name, document in cls.documents.items():
                outputs[name] = readers.convert_to(document, fmt, work / fmt / f"{name}.{fmt}")
        cls.work = work

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def body_lines(self, name):
        text = readers.owconvert(self.documents[name], "--no-header-footer").decode("utf-8")
        return text.split("\n")[:-1] or [""]

    def test_the_body_text_equals_owconverts(self):
        for fmt, outputs in self.outputs.items():
            converted = readers.soffice_convert(
                list(outputs.values()), "txt:Text (encoded):UTF8", self.work / f"{fmt}-text"
            )
            for name, output in outputs.items():
                with self.subTest(format=fmt, document=name):
                    self.assertEqual(readers.libreoffice_text(converted[output]), self.body_lines(name))

    def test_the_header_and_footer_equal_owconverts(self):
        packages = self.outputs["odt"]
        saved = readers.soffice_convert(list(packages.values()), "fodt", self.work / "resaved")
        for name, package in packages.items():
            blocks = readers.text_blocks(self.documents[name])
            root = readers.parse_xml(saved[package].read_bytes())
            for block in ("header", "footer"):
                with self.subTest(document=name, block=block):
                    self.assertEqual(readers.block_lines(root, block), blocks[block])
        self.assertTrue(readers.text_blocks(self.documents["memo"])["header"], "the memo has a header")

    def test_a_page_shows_the_tab_columns_aligned(self):
        readers.check_laid_out_pages(self, self.outputs["odt"], self.work, "table-page")


if __name__ == "__main__":
    unittest.main()
