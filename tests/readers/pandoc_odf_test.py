"""pandoc reads every ODT owconvert writes, and finds the body's words in
order. pandoc's plain text folds runs of spaces and tabs and leaves the
header and footer out, so the words are compared, not the lines."""

import tempfile
import unittest
from pathlib import Path

import readers


class PandocReadsOdt(unittest.TestCase):
    def test_pandoc_finds_the_bodys_words(self):
        readers.require_program("pandoc")
        with tempfile.TemporaryDirectory(prefix="ow-pandoc-") as scratch:
            work = Path(scratch)
            for name, document in readers.test_documents(work).items():
                with self.subTest(document=name):
                    package = readers.convert_to(document, "odt", work / f"{name}.odt")
                    plain = readers.run(["pandoc", "-f", "odt", "-t", "plain", "--wrap=none",
                                         str(package)]).stdout.decode("utf-8")
                    body = readers.owconvert(document, "--no-header-footer").decode("utf-8")
                    self.assertEqual(plain.split(), body.split())


if __name__ == "__main__":
    unittest.main()
