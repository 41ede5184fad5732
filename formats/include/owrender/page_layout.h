// The page a word-processor output (ODT, DOCX) lays a document on. The
// format itself has no page size: the user picks one (owconvert --page),
// with one-inch margins on every side. Lengths are twips (1/1440 inch), as
// in the document model.
//
// Header only and free of dependencies, so that every output that needs a
// page, and the librevenge importer, take it from here.
#ifndef OWRENDER_PAGE_LAYOUT_H
#define OWRENDER_PAGE_LAYOUT_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace owrender {

struct PageLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t margin_top = 0;
  uint32_t margin_bottom = 0;
  uint32_t margin_left = 0;
  uint32_t margin_right = 0;
  bool operator==(const PageLayout&) const = default;
};

inline constexpr uint32_t kOneInch = 1440;

// US Letter, 8.5 by 11 inches.
inline constexpr PageLayout kLetterPage{12240,    15840,    kOneInch,
                                        kOneInch, kOneInch, kOneInch};
// ISO A4, 210 by 297 mm.
inline constexpr PageLayout kA4Page{11906, 16838, kOneInch, kOneInch, kOneInch, kOneInch};

// "letter" or "a4".
constexpr std::optional<PageLayout> ParsePageSize(std::string_view name) {
  if (name == "letter") return kLetterPage;
  if (name == "a4") return kA4Page;
  return std::nullopt;
}

}  // namespace owrender

#endif  // OWRENDER_PAGE_LAYOUT_H
