/*
 * Turns the generator's element and text calls into XML gathered in one string. A start tag is
 * left without its closing bracket until the next call shows whether anything follows inside the
 * element. With an output stream the string is written out in pieces and once more at the end;
 * without one it grows until TakeText moves it away.
 */
#include "xml_handler.h"

#include "shared/escape.h"
#include "text_interface_driver.h"

namespace owrender {
namespace {

constexpr std::size_t kWriteOutSize = std::size_t{64} << 10;

// The default tab stops stand a column (a tenth of an inch) apart, so that a
// tab with no stop beyond it moves on one column, as in the document.
constexpr std::string_view kTabStopDistance = "style:tab-stop-distance";
constexpr std::string_view kColumnWidth = "0.1in";

bool IsMonospaceFace(const librevenge::RVNGPropertyList& attributes) {
  const librevenge::RVNGProperty* name = attributes["style:name"];
  if (name == nullptr) return false;
  const librevenge::RVNGString face = name->getStr();
  return face == libofficewriter::kBodyFont || face == libofficewriter::kOtherFont;
}

}  // namespace

void XmlHandler::startDocument() {
  text_.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

void XmlHandler::endDocument() {
  CloseStartTag();
  text_.push_back('\n');
  if (out_ != nullptr) {
    out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }
}

void XmlHandler::startElement(const char* name,
                              const librevenge::RVNGPropertyList& attributes) {
  CloseStartTag();
  text_.push_back('<');
  text_.append(name);
  librevenge::RVNGPropertyList::Iter attribute(attributes);
  for (attribute.rewind(); attribute.next();) {
    if (attribute.child() != nullptr) continue;  // a list, not an attribute
    text_.push_back(' ');
    text_.append(attribute.key());
    text_.append("=\"");
    if (kTabStopDistance == attribute.key()) {
      text_.append(kColumnWidth);
    } else {
      AppendEscaped(attribute()->getStr().cstr(), true);
    }
    text_.push_back('"');
  }
  // The pair is added only when the generator gave no pitch of its own, since an attribute
  // repeated in one tag makes the XML ill-formed.
  if (std::string_view(name) == "style:font-face" && IsMonospaceFace(attributes) &&
      attributes["style:font-pitch"] == nullptr) {
    text_.append(" style:font-family-generic=\"modern\" style:font-pitch=\"fixed\"");
  }
  start_tag_open_ = true;
}

void XmlHandler::endElement(const char* name) {
  // A tag still open means nothing came between start and end: "<a" becomes "<a/>", whereas with
  // text "b" inside the result is "<a>b</a>".
  if (start_tag_open_) {
    text_.append("/>");
    start_tag_open_ = false;
  } else {
    text_.append("</");
    text_.append(name);
    text_.push_back('>');
  }
  WriteOutWhenFull();
}

void XmlHandler::characters(const librevenge::RVNGString& text) {
  // Even empty text closes the start tag, so the element then ends with a separate end tag.
  CloseStartTag();
  AppendEscaped(std::string_view(text.cstr(), text.size()), false);
}

void XmlHandler::CloseStartTag() {
  if (!start_tag_open_) return;
  text_.push_back('>');
  start_tag_open_ = false;
}

// Appends runs of plain bytes whole, with replacements between them: for "a<b" it appends "a",
// then "&lt;", sets `plain` to 2 and finishes with "b". An XML parser turns a literal tab or
// newline in an attribute into a space, and a literal carriage return into a newline wherever it
// stands, so these go out as character references.
void XmlHandler::AppendEscaped(std::string_view text, bool attribute) {
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view escape = TextEntity(text[i]);
    switch (text[i]) {
      case '"':
        if (attribute) escape = "&quot;";
        break;
      case '\t':
        if (attribute) escape = "&#9;";
        break;
      case '\n':
        if (attribute) escape = "&#10;";
        break;
      case '\r':
        escape = "&#13;";
        break;
      default:
        break;
    }
    if (escape.empty()) continue;
    text_.append(text.substr(plain, i - plain));
    text_.append(escape);
    plain = i + 1;
  }
  text_.append(text.substr(plain));
}

// Called only as an element ends, so a piece can be larger than kWriteOutSize when much text comes
// before the next end tag.
void XmlHandler::WriteOutWhenFull() {
  if (out_ == nullptr || text_.size() < kWriteOutSize) return;
  out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace owrender
