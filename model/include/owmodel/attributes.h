// The character attributes the module reports with property 8, and how each
// output shows them. This table is the only place that gives the attribute
// ids a meaning.
#ifndef OWMODEL_ATTRIBUTES_H
#define OWMODEL_ATTRIBUTES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace owmodel {

struct AttributeInfo {
  uint32_t id;                // attribute id in EmitProperty(8, id, on/off, 0)
  std::string_view name;      // name in the JSON model
  std::string_view html_tag;  // element that carries it in HTML
};

inline constexpr std::array<AttributeInfo, 4> kAttributes = {{
    {2, "bold", "b"},
    {4, "underline", "u"},
    {10, "italic", "i"},
    {11, "strikethrough", "s"},
}};

// Set of attributes, bit i standing for kAttributes[i].
using AttributeSet = uint8_t;

// Bit of an attribute id in an AttributeSet; nullopt for an id not in the table.
constexpr std::optional<AttributeSet> AttributeBit(uint32_t id) {
  for (std::size_t i = 0; i < kAttributes.size(); ++i) {
    if (kAttributes[i].id == id) return static_cast<AttributeSet>(1u << i);
  }
  return std::nullopt;
}

}  // namespace owmodel

#endif  // OWMODEL_ATTRIBUTES_H
