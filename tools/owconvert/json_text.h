// The little JSON the manifest needs: strings written so that any file name
// survives, and one flat object per line read back.
//
// Names are bytes, not always UTF-8. A byte that is not part of valid UTF-8
// is written as the lone surrogate \udcXX (as Python's "surrogateescape"
// does), so that json.loads reads the line and os.fsencode gives the name's
// bytes back; the reader here turns it back into the byte.
#ifndef OWCONVERT_JSON_TEXT_H
#define OWCONVERT_JSON_TEXT_H

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace owconvert::json {

// `text` as a JSON string, quotes included.
std::string Quote(std::string_view text);

struct Value {
  enum class Kind { kNull, kString, kNumber, kBool, kStrings };
  Kind kind = Kind::kNull;
  std::string text;                  // a string, or a number's digits
  bool flag = false;                 // kBool
  std::vector<std::string> strings;  // kStrings: an array of strings
};

// Parses one object whose values are strings, numbers, booleans, null or
// arrays of strings. Nothing when the text is not such an object (a line
// cut short by a crash, say).
std::optional<std::map<std::string, Value>> ParseFlatObject(std::string_view text);

}  // namespace owconvert::json

#endif  // OWCONVERT_JSON_TEXT_H
