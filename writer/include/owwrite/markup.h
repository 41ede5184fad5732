// The OfficeWriter markup: a plain-text form of a document (docs/markup.md).
#ifndef OWWRITE_MARKUP_H
#define OWWRITE_MARKUP_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace owwrite {

struct MarkupError {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in bytes
  std::string message;

  // "LINE:COLUMN: message"
  std::string ToString() const;
};

struct MarkupResult {
  std::string document;  // the document's bytes when there is no error
  std::optional<MarkupError> error;

  bool ok() const { return !error.has_value(); }
};

// Translates markup into a document. Never throws for bad input: the first
// problem comes back as an error with its position.
MarkupResult ParseMarkup(std::string_view markup);

}  // namespace owwrite

#endif  // OWWRITE_MARKUP_H
