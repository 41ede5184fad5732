"""LibreOffice reads every DOCX owconvert writes, of the examples and of
documents made to stress it (empty, a huge indent, 100 tab stops, a cut
file, every attribute at once, runs of spaces, a header without its block
end), and shows the text owconvert's text output holds.

The normalisation: LibreOffice's plain-text export writes the body alone,
after a byte-order mark and with CRLF or LF line ends; so its text, without
the mark and with LF ends, must equal `owconvert --to text
--no-header-footer` exactly (spaces, tabs and no-break spaces included). A
body without paragraphs is one empty line in LibreOffice, whose documents
always hold a paragraph. The header and footer, as LibreOffice saves them
again in a DOCX of its own (read back by python-docx), must equal the
lines under owconvert's `=== header ===` and `=== footer ===` labels. Each
set of files is converted by one LibreOffice process.

The tabbed table, the memo and a ruler wider than 256 columns are laid out
as PDF: every column of the table starts at its tab stop (a column is a
tenth of an inch from the left margin), each tab on the wide ruler, whose
stops come out of order, goes to the stop it reaches in the text output
and one with no stop beyond it one column on, the memo's header stands
above its body and its footer below, and the table's first page is
rendered to PNG (OW_WORK_DIR/docx-table-page.png).
"""

import unittest
from pathlib import Path

import readers

try:
    import docx
except ImportError:
    docx = None



def libreoffice_lines(path):
    text = Path(path).read_bytes().decode("utf-8").removeprefix("\ufeff").replace("\r\n", "\n")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")




class LibreOfficeReadsDocx(readers.ConvertedDocuments):
    FORMAT = "docx"
    PROGRAM = "soffice"

    def test_the_body_text_equals_owconverts(self):
        converted = readers.soffice_convert(list(self.packages.values()), "txt:Text (encoded):UTF8",
                                            self.work / "text")
        for name, package in self.packages.items():
            with self.subTest(document=name):
                text = readers.owconvert(self.documents[name], "--no-header-footer").decode("utf-8")
                self.assertEqual(libreoffice_lines(converted[package]), text.split("\n")[:-1] or [""])

    @unittest.skipIf(docx is None, "python3-docx is not installed (scripts/install-deps.sh installs it)")
    def test_the_header_and_footer_equal_owconverts(self):
        resaved = readers.soffice_convert(list(self.packages.values()), "docx:MS Word 2007 XML",
                                          self.work / "resaved")
        for name, package in self.packages.items():
            blocks = readers.text_blocks(self.documents[name])
            section = docx.Document(str(resaved[package])).sections[0]
            for block, part in (("header", section.header), ("footer", section.footer)):
                with self.subTest(document=name, block=block):
                    lines = [] if part.is_linked_to_previous else [
                        line for paragraph in part.paragraphs for line in paragraph.text.split("\n")]
                    # LibreOffice keeps an empty paragraph in a header of its own.
                    self.assertEqual([line for line in lines if line], [l for l in blocks[block] if l])
        self.assertTrue(readers.text_blocks(self.documents["memo"])["footer"], "the memo has a footer")

    def test_a_page_shows_the_tab_columns_aligned(self):
        readers.check_laid_out_pages(self, self.packages, self.work, "docx-table-page")


if __name__ == "__main__":
    unittest.main()
