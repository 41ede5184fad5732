"""The DOCX packages owconvert writes, of the examples and of documents made
to stress it: valid ZIP files whose every member is well-formed XML
(xmllint), whose content types and relationships name exactly the parts
they hold, in a fixed order, and the same bytes every time.
"""

import posixpath
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import readers

CONTENT_TYPES_NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"
RELATIONSHIPS_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
WORDML_NS = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
RELATIONSHIP_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"

FIXED_FIRST = ["_rels/.rels", "word/styles.xml", "word/settings.xml", "word/fontTable.xml"]
FIXED_LAST = ["word/document.xml", "word/_rels/document.xml.rels", "[Content_Types].xml"]


class DocxPackage(readers.ConvertedDocuments):
    FORMAT = "docx"

    def test_members_are_whole_and_well_formed(self):
        readers.require_program("xmllint")
        for name, package in self.packages.items():
            with self.subTest(document=name), zipfile.ZipFile(package) as archive:
                self.assertIsNone(archive.testzip(), "a member whose CRC is wrong")
                directory = self.work / "parts" / name
                archive.extractall(directory)
                members = [str(directory / member) for member in archive.namelist()]
                result = readers.run(["xmllint", "--noout", *members], check=False)
                self.assertEqual(result.returncode, 0, result.stderr.decode())

    def test_the_package_lists_exactly_the_parts_it_holds(self):
        for name, package in self.packages.items():
            with self.subTest(document=name), zipfile.ZipFile(package) as archive:
                members = archive.namelist()
                self.assertEqual(len(members), len(set(members)), "a member twice")
                types = ElementTree.fromstring(archive.read("[Content_Types].xml"))
                defaults = {d.get("Extension"): d.get("ContentType")
                            for d in types.iter(CONTENT_TYPES_NS + "Default")}
                overrides = {o.get("PartName").lstrip("/"): o.get("ContentType")
                             for o in types.iter(CONTENT_TYPES_NS + "Override")}
                self.assertEqual(set(defaults), {"rels", "xml"})
                self.assertLessEqual(set(overrides), set(members), "a content type of no part")
                self.assertEqual(
                    overrides["word/document.xml"],
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")

                # Every part is reached from the package's relationships, and
                # every relationship reaches a part.
                reached = {"[Content_Types].xml"}
                for rels in (m for m in members if m.endswith(".rels")):
                    reached.add(rels)
                    source_dir = posixpath.dirname(posixpath.dirname(rels))
                    for relation in ElementTree.fromstring(archive.read(rels)):
                        target = posixpath.normpath(posixpath.join(source_dir, relation.get("Target")))
                        self.assertIn(target, members, f"{rels} names a missing part")
                        reached.add(target)
                self.assertEqual(reached, set(members))

                blocks = readers.text_blocks(self.documents[name])
                header = "word/header1.xml" in members
                footer = "word/footer1.xml" in members
                self.assertEqual(header, bool(blocks["header"]))
                self.assertEqual(footer, bool(blocks["footer"]))
                self.assertEqual(members, FIXED_FIRST + ["word/header1.xml"] * header
                                 + ["word/footer1.xml"] * footer + FIXED_LAST)

                # The section refers to the header and footer it has.
                document = ElementTree.fromstring(archive.read("word/document.xml"))
                section = document.find(f"{WORDML_NS}body/{WORDML_NS}sectPr")
                self.assertIsNotNone(section)
                self.assertEqual(len(section.findall(WORDML_NS + "headerReference")), header)
                self.assertEqual(len(section.findall(WORDML_NS + "footerReference")), footer)

    def test_the_same_document_gives_the_same_bytes(self):
        for name in ("report", "blocks-and-attributes", "cut-memo"):
            with self.subTest(document=name):
                again = readers.owconvert(self.documents[name], "--to", "docx")
                self.assertEqual(again, self.packages[name].read_bytes())

    def test_the_page_is_letter_or_a4_with_one_inch_margins(self):
        for page, size in (("letter", ("12240", "15840")), ("a4", ("11906", "16838"))):
            with self.subTest(page=page):
                package = self.work / f"{page}.docx"
                package.write_bytes(readers.owconvert(self.documents["memo"], "--to", "docx",
                                                      "--page", page.upper()))
                with zipfile.ZipFile(package) as archive:
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                section = document.find(f"{WORDML_NS}body/{WORDML_NS}sectPr")
                page_size = section.find(WORDML_NS + "pgSz")
                self.assertEqual((page_size.get(WORDML_NS + "w"), page_size.get(WORDML_NS + "h")), size)
                margins = section.find(WORDML_NS + "pgMar")
                for side in ("top", "right", "bottom", "left"):
                    self.assertEqual(margins.get(WORDML_NS + side), "1440")

    def test_no_header_footer_leaves_their_parts_out(self):
        package = self.work / "memo-body.docx"
        package.write_bytes(readers.owconvert(self.documents["memo"], "--to", "docx",
                                              "--no-header-footer"))
        self.assertEqual(readers.package_parts(package), FIXED_FIRST + FIXED_LAST)


if __name__ == "__main__":
    unittest.main()
