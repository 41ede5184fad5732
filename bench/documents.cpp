/*
 * Supplies the benchmark documents from two function-static maps, one keyed by kind and size, the
 * other by path. Map nodes do not move on insertion, so references handed out earlier stay valid
 * as the caches grow.
 */
#include "documents.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>

namespace owbench {

std::span<const NamedKind> DocumentKinds() {
  // Static, so the returned span outlives the call.
  static constexpr NamedKind kKinds[] = {
      {"prose", owwrite::DocumentKind::kProse},
      {"tabs", owwrite::DocumentKind::kTabs},
      {"attributes", owwrite::DocumentKind::kAttributes},
      {"rulers", owwrite::DocumentKind::kRulers},
  };
  return kKinds;
}

std::optional<owwrite::DocumentKind> KindNamed(std::string_view name) {
  for (const NamedKind& k : DocumentKinds()) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

const std::string& CachedDocument(owwrite::DocumentKind kind, std::size_t size) {
  static std::map<std::pair<owwrite::DocumentKind, std::size_t>, std::string> cache;
  const auto [it, made] = cache.try_emplace({kind, size});
  std::string& doc = it->second;
  // made is true only when try_emplace has just inserted an empty string.
  if (made) doc = owwrite::GenerateDocument({.kind = kind, .size = size});
  return doc;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& FileDocument(const std::string& path) {
  static std::map<std::string, std::string> cache;
  const auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  // The read precedes the insertion, so a file that cannot be opened leaves no entry and a later
  // call tries again.
  return cache.emplace(path, ReadWholeFile(path)).first->second;
}

}  // namespace owbench
