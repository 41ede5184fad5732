"""pandoc reads every DOCX owconvert writes, of the examples and of
documents made to stress it: its document holds the body's words in
order (pandoc keeps no tab stops and folds runs of spaces, so words are
compared), and the runs' bold, italic, underline and strikethrough reach
it as Strong, Emph, Underline and Strikeout.
"""

import json
import unittest

import readers

MARKS = {"Strong": "bold", "Emph": "italic", "Underline": "underline", "Strikeout": "strikethrough"}


SEPARATORS = {"Space", "SoftBreak", "LineBreak", "Para", "Plain"}


def words(node, marks=frozenset(), found=None):
    """(text, marks) of every Str in pandoc's JSON document, in order, and
    (" ", marks) where a space, a line end or a paragraph parts them."""
    found = [] if found is None else found
    if isinstance(node, dict):
        kind, content = node.get("t"), node.get("c")
        if kind in SEPARATORS:
            found.append((" ", marks))
        if kind == "Str":
            found.append((content, marks))
        elif kind in MARKS:
            words(content, marks | {MARKS[kind]}, found)
        elif content is not None:
            words(content, marks, found)
        else:
            for value in node.values():
                words(value, marks, found)
    elif isinstance(node, list):
        for item in node:
            words(item, marks, found)
    return found


class PandocReadsDocx(readers.ConvertedDocuments):
    FORMAT = "docx"
    PROGRAM = "pandoc"

    def read(self, name):
        result = readers.run(["pandoc", "-f", "docx", "-t", "json", str(self.packages[name])])
        return words(json.loads(result.stdout)["blocks"])

    def test_the_body_words_reach_pandoc(self):
        for name, document in self.documents.items():
            with self.subTest(document=name):
                text = readers.owconvert(document, "--no-header-footer").decode("utf-8")
                shown = "".join(word for word, _ in self.read(name))
                self.assertEqual(shown.split(), text.split())

    def test_attributes_reach_pandoc(self):
        shown = [token for token in self.read("blocks-and-attributes") if token[0] != " "]
        every = {"bold", "italic", "underline", "strikethrough"}
        self.assertEqual(shown[:4], [(word, every) for word in "every attribute at once".split()])
        self.assertEqual(shown[4], ("another", frozenset()))
        self.assertIn(("struck", {"strikethrough"}), shown)


if __name__ == "__main__":
    unittest.main()
