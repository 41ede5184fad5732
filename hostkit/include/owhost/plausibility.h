// Hints that bytes are not an OfficeWriter document. The format carries no
// signature, so the module converts whatever it is given; these checks let a
// tool warn a person who fed it something else.
#ifndef OWHOST_PLAUSIBILITY_H
#define OWHOST_PLAUSIBILITY_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace owhost {

// The bytes a check needs: the start of the file, up to the text.
constexpr size_t kPlausibilityPrefix = 512;

// What looks wrong about a document whose first bytes are `prefix` (at most
// kPlausibilityPrefix of them, fewer for a shorter file). Empty when nothing does.
std::vector<std::string> PlausibilityWarnings(std::span<const uint8_t> prefix);

}  // namespace owhost

#endif  // OWHOST_PLAUSIBILITY_H
