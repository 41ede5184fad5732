// The benchmark documents: the writer's generated documents by kind and size,
// made once per process and kept in memory.
#ifndef BENCH_DOCUMENTS_H
#define BENCH_DOCUMENTS_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "owwrite/generator.h"

namespace owbench {

struct NamedKind {
  std::string_view name;
  owwrite::DocumentKind kind;
};

// prose, tabs, attributes, rulers.
std::span<const NamedKind> DocumentKinds();

std::optional<owwrite::DocumentKind> KindNamed(std::string_view name);

// The document of this kind and size (seed 1); the same object on every call.
const std::string& CachedDocument(owwrite::DocumentKind kind, std::size_t size);

// The bytes of the file. Throws std::runtime_error naming the file when it
// cannot be opened.
std::string ReadWholeFile(const std::string& path);

// ReadWholeFile(path) at the first call; the same object on every call.
const std::string& FileDocument(const std::string& path);

}  // namespace owbench

#endif
