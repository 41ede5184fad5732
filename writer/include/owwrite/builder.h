// Builds an OfficeWriter document byte for byte.
//
//   owwrite::DocumentBuilder doc;
//   doc.SetInitialRuler({.spacing = 240, .stops = {8, 16}});
//   doc.In(owwrite::Section::kHeader).Text("ACME Ltd").ParagraphEnd();
//   doc.In(owwrite::Section::kBody).Text("Total").Tab().Text("12").ParagraphEnd();
//   std::string bytes = doc.Build();
//
// Layout of the result: block 0 holds the initial ruler, then 0x00 up to
// offset 512; block 1 the header text and its block end 0xDE, then 0x00 up
// to 1024; block 2 the footer the same way, up to 1536; from 1536 the body
// and its block end, then 0x00 up to the next multiple of 512. Header and
// footer each must fit their block together with their block end; writing
// past that throws Error at once, so the caller learns which piece
// overflowed. The overrides (OmitEnd, Overwrite, CutAt) let tests make
// damaged files.
#ifndef OWWRITE_BUILDER_H
#define OWWRITE_BUILDER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "owformat/facts.h"
#include "owwrite/error.h"
#include "owwrite/ruler.h"

namespace owwrite {

enum class Section { kHeader, kFooter, kBody };

// The attribute toggles, by the host's attribute naming.
enum class Attribute : uint8_t {
  kBold = owformat::token::kBold,            // attribute 2
  kUnderline = owformat::token::kUnderline,  // attribute 4
  kItalic = owformat::token::kItalic,        // attribute 10
  kStrike = owformat::token::kStrike,        // attribute 11
};

// Highest font number the font token can carry (0x31 + 206 = 0xFF).
inline constexpr unsigned kMaxFont = 0xFF - owformat::kFontBase;

class DocumentBuilder {
 public:
  DocumentBuilder();

  // The initial ruler; the default is spacing 240 with no stops.
  DocumentBuilder& SetInitialRuler(const Ruler& ruler);

  // Where the following calls write; the body at first.
  DocumentBuilder& In(Section section);

  // Characters: 0x20-0x7E as themselves, every other byte through the
  // literal token.
  DocumentBuilder& Text(std::string_view text);
  // The literal token with any byte, printable or not.
  DocumentBuilder& Literal(uint8_t byte);
  DocumentBuilder& SpecialChar();
  DocumentBuilder& Tab();
  DocumentBuilder& IndentTab();
  DocumentBuilder& PlainTab();  // a tab that moves one column, no stop search
  DocumentBuilder& ParagraphEnd();
  DocumentBuilder& LineEnd();
  DocumentBuilder& SoftLineEnd();
  DocumentBuilder& Center();
  DocumentBuilder& Toggle(Attribute attribute);
  DocumentBuilder& Font(unsigned font);  // 0 to kMaxFont
  DocumentBuilder& ChangeRuler(const Ruler& ruler);
  // Any bytes, written as they are.
  DocumentBuilder& Raw(std::string_view bytes);

  // Leave out the block end of a section (the header's, the footer's, or
  // the final one of the body). A header or footer then has all 512 bytes.
  DocumentBuilder& OmitEnd(Section section);
  // After layout, write bytes at a file offset (growing the file with 0x00
  // if needed). Applied in call order, before the cut.
  DocumentBuilder& Overwrite(std::size_t offset, std::string_view bytes);
  // After layout and overwrites, keep only the first `size` bytes.
  DocumentBuilder& CutAt(std::size_t size);

  // Bytes written so far in a section, its block end not counted.
  std::size_t size(Section section) const { return text(section).size(); }

  std::string Build() const;

 private:
  struct Patch {
    std::size_t offset;
    std::string bytes;
  };

  DocumentBuilder& Append(std::string_view bytes);
  const std::string& text(Section section) const {
    return sections_[static_cast<std::size_t>(section)];
  }
  bool has_end(Section section) const {
    return !omit_end_[static_cast<std::size_t>(section)];
  }

  std::string initial_ruler_;
  std::array<std::string, 3> sections_;
  std::array<bool, 3> omit_end_{};
  Section current_ = Section::kBody;
  std::vector<Patch> patches_;
  std::size_t cut_ = std::string::npos;
};

// Name of a section as the markup and messages spell it.
std::string_view SectionName(Section section);

}  // namespace owwrite

#endif  // OWWRITE_BUILDER_H
