#include "documents.h"

#include <map>
#include <utility>

namespace owbench {

std::span<const NamedKind> DocumentKinds() {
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
  if (made) doc = owwrite::GenerateDocument({.kind = kind, .size = size});
  return doc;
}

}  // namespace owbench
