// The blocks of a document in the order a reader meets them on the page.
#ifndef OWRENDER_READING_ORDER_H
#define OWRENDER_READING_ORDER_H

#include <array>
#include <string_view>

#include "owrender/document.h"

namespace owrender {

struct NamedRegion {
  std::string_view name;  // "header", "body" or "footer"
  const Region& paragraphs;
};

inline std::array<NamedRegion, 3> ReadingOrder(const Document& document) {
  return {{{"header", document.header}, {"body", document.body}, {"footer", document.footer}}};
}

}  // namespace owrender

#endif  // OWRENDER_READING_ORDER_H
