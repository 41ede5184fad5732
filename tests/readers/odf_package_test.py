"""The ODF owconvert writes is what ODF readers require: every XML part and
every flat document well formed (xmllint), the package's members exactly
the parts its manifest lists, the mimetype member first, stored and
without extra fields, the same bytes from the same document whatever the
time zone, and the page and the header and footer as the options say."""

import io
import os
import unittest
import zipfile

import readers

MEDIA_TYPE = b"application/vnd.oasis.opendocument.text"


def members(package):
    with zipfile.ZipFile(io.BytesIO(package)) as archive:
        return archive.infolist(), {info.filename: archive.read(info) for info in archive.infolist()}


def page_layout(parts):
    """The page of the body: the layout of the master page its first
    paragraph style starts."""
    style = f"{{{readers.STYLE_NS}}}"
    fo = "{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}"
    content = readers.parse_xml(parts["content.xml"])
    master = next(element.get(f"{style}master-page-name") for element in content.iter(f"{style}style")
                  if element.get(f"{style}master-page-name"))
    styles = readers.parse_xml(parts["styles.xml"])
    layout = next(element.get(f"{style}page-layout-name")
                  for element in styles.iter(f"{style}master-page")
                  if element.get(f"{style}name") == master)
    properties = next(element.find(f"{style}page-layout-properties")
                      for element in styles.iter(f"{style}page-layout")
                      if element.get(f"{style}name") == layout)
    return {name: properties.get(f"{fo}{name}")
            for name in ("page-width", "page-height", "margin-top", "margin-left")}


class OdfPackage(readers.ConvertedDocuments):
    def test_every_package_is_a_valid_odf_package(self):
        xml_files = []
        for name, document in self.documents.items():
            with self.subTest(document=name):
                infos, parts = members(readers.owconvert(document, "--to", "odt"))
                first = infos[0]
                self.assertEqual(first.filename, "mimetype")
                self.assertEqual(first.compress_type, zipfile.ZIP_STORED)
                self.assertEqual(first.extra, b"")
                self.assertEqual(parts["mimetype"], MEDIA_TYPE)
                self.assertTrue(all(info.compress_type == zipfile.ZIP_DEFLATED for info in infos[1:]))
                self.assertTrue(all(info.date_time == (1980, 1, 1, 0, 0, 0) for info in infos))
                manifest = readers.parse_xml(parts["META-INF/manifest.xml"])
                listed = {entry.get(f"{{{readers.MANIFEST_NS}}}full-path")
                          for entry in manifest.iter(f"{{{readers.MANIFEST_NS}}}file-entry")}
                self.assertEqual(listed - {"/"}, set(parts) - {"mimetype", "META-INF/manifest.xml"})
                for part, data in parts.items():
                    if part.endswith(".xml"):
                        path = self.work / "parts" / name / part
                        path.parent.mkdir(parents=True, exist_ok=True)
                        path.write_bytes(data)
                        xml_files.append(path)
                flat = readers.convert_to(document, "fodt", self.work / f"{name}.fodt")
                root = readers.parse_xml(flat.read_bytes())
                self.assertEqual(root.get(f"{{{readers.OFFICE_NS}}}mimetype"), MEDIA_TYPE.decode())
                xml_files.append(flat)
        readers.require_program("xmllint")
        result = readers.run(["xmllint", "--noout", *map(str, xml_files)], check=False)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

    def test_one_document_gives_the_same_bytes_in_any_time_zone(self):
        memo = self.documents["memo"]
        first = readers.owconvert(memo, "--to", "odt")
        elsewhere = readers.run([readers.OWCONVERT, "--to", "odt", "-o", "-", str(memo)],
                                env={**os.environ, "TZ": "Pacific/Kiritimati"}).stdout
        self.assertEqual(first, elsewhere)

    def test_the_page_option_sets_the_page_and_one_inch_margins(self):
        memo = self.documents["memo"]
        for arguments, width, height in ((["--to", "odt"], "8.5000in", "11.0000in"),
                                         (["--to", "odt", "--page", "a4"], "8.2681in", "11.6931in")):
            with self.subTest(arguments=arguments):
                _, parts = members(readers.owconvert(memo, *arguments))
                self.assertEqual(page_layout(parts),
                                 {"page-width": width, "page-height": height,
                                  "margin-top": "1.0000in", "margin-left": "1.0000in"})

    def test_the_header_and_footer_are_the_pages_unless_left_out(self):
        memo = self.documents["memo"]
        for arguments, present in ((["--to", "odt"], True),
                                   (["--to", "odt", "--no-header-footer"], False)):
            with self.subTest(arguments=arguments):
                _, parts = members(readers.owconvert(memo, *arguments))
                root = readers.parse_xml(parts["styles.xml"])
                self.assertEqual(readers.block_lines(root, "header") != [], present)
                self.assertEqual(readers.block_lines(root, "footer") != [], present)
                body = readers.parse_xml(parts["content.xml"])
                self.assertIn("Move to the new building",
                              "".join(readers.paragraph_text(p)
                                      for p in body.iter(f"{{{readers.TEXT_NS}}}p")))


if __name__ == "__main__":
    unittest.main()
