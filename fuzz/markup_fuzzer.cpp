// Fuzzes owwrite's markup parser: any text gives a document or an error with
// a position, never an exception or a crash.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "owwrite/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  const owwrite::MarkupResult result = owwrite::ParseMarkup(markup);
  const bool well_formed =
      result.ok() || (result.error->line >= 1 && result.error->column >= 1 &&
                      !result.error->message.empty());
  if (!well_formed) {
    std::fprintf(stderr, "malformed markup result\n");
    std::abort();
  }
  return 0;
}
