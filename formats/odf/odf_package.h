// An ODF package: a zip archive whose first member is "mimetype", stored
// uncompressed so that its text stands at a fixed offset, followed by the
// document's parts, deflated at zlib's fastest level (on prose the XML
// shrinks to a fifth; the default level makes it a quarter smaller again
// but takes longer than all the rest of the conversion). Every member
// carries the same fixed time (1980-01-01 00:00, the earliest a zip entry
// holds), so one document always gives the same bytes.
#ifndef OWRENDER_ODF_ODF_PACKAGE_H
#define OWRENDER_ODF_ODF_PACKAGE_H

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace owrender {

struct PackagePart {
  std::string_view path;  // inside the package, e.g. "content.xml"
  std::string_view bytes;
};

inline constexpr std::string_view kOdtMediaType =
    "application/vnd.oasis.opendocument.text";

// Writes the package of `media_type` with `parts` in their order to `out`.
// Throws std::runtime_error when the archive cannot be made.
void WritePackage(std::ostream& out, std::string_view media_type,
                  std::span<const PackagePart> parts);

}  // namespace owrender

#endif  // OWRENDER_ODF_ODF_PACKAGE_H
