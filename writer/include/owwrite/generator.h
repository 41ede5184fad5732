// Deterministic documents of a chosen size and character, for benchmarks and
// fuzz seeds. The bytes go out in chunks, so a document of any size is made
// in constant memory.
#ifndef OWWRITE_GENERATOR_H
#define OWWRITE_GENERATOR_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "owformat/facts.h"

namespace owwrite {

enum class DocumentKind {
  kProse,       // sentences and paragraphs, a few line ends
  kTabs,        // tabbed rows against a ruler, indent and plain tabs
  kAttributes,  // attribute toggles, fonts, centring, special and literal chars
  kRulers,      // a new ruler before almost every paragraph
};

struct GeneratorOptions {
  DocumentKind kind = DocumentKind::kProse;
  // Exact size of the file in bytes, at least kMinGeneratedSize.
  std::size_t size = std::size_t{1} << 20;
  // Same seed, kind and size: same bytes, on every platform.
  uint64_t seed = 1;
};

// Header, footer and the final block end.
inline constexpr std::size_t kMinGeneratedSize = owformat::kBodyStart + 1;

// Receives the document in order, in chunks of about 64 KiB.
using ByteSink = std::function<void(std::string_view chunk)>;

// Throws Error for a size below kMinGeneratedSize; passes on what the sink
// throws.
void GenerateDocument(const GeneratorOptions& options, const ByteSink& sink);

// The same into a stdio stream; throws Error when a write fails.
void GenerateDocument(const GeneratorOptions& options, std::FILE* out);

// The same, whole, in memory.
std::string GenerateDocument(const GeneratorOptions& options);

}  // namespace owwrite

#endif  // OWWRITE_GENERATOR_H
