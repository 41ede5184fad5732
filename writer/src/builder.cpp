/*
 * Collects a document in pieces and lays them out only at the end. Each writing call encodes its
 * bytes and passes them to Append, which adds them to the section chosen by the last In, so
 * sections can be filled in any order and returned to later. Build then joins the ruler and the
 * three sections at their fixed offsets and applies the patches and the cut to its own copy. It
 * changes no member, so it can be called again, also after more writing.
 */
#include "owwrite/builder.h"

#include <string>

#include "encode.h"
#include "owformat/facts.h"

namespace owwrite {
namespace {

namespace token = owformat::token;
using owformat::kBlockSize;

std::size_t Index(Section section) { return static_cast<std::size_t>(section); }

// Where the section's text begins: each has its own block, the body all
// blocks from its first on.
std::size_t SectionStart(Section section) {
  switch (section) {
    case Section::kHeader:
      return owformat::kHeaderStart;
    case Section::kFooter:
      return owformat::kFooterStart;
    case Section::kBody:
      break;
  }
  return owformat::kBodyStart;
}

// Pads `out` with 0x00, a run the decoder skips, up to `size` bytes.
void PadTo(std::string& out, std::size_t size) {
  // resize would also shorten a longer string, so `size` must not be below the current length.
  // Build relies on the ruler's width limit and on Append's check for that.
  out.resize(size, static_cast<char>(token::kRun));
}

// A one-byte view of a token constant.
std::string_view One(const uint8_t& byte) {
  // The view points at the argument itself, which must therefore live until Append has copied the
  // byte; Toggle keeps its byte in a local for this.
  return {reinterpret_cast<const char*>(&byte), 1};
}

}  // namespace

std::string_view SectionName(Section section) {
  switch (section) {
    case Section::kHeader:
      return "header";
    case Section::kFooter:
      return "footer";
    case Section::kBody:
      break;
  }
  return "body";
}

DocumentBuilder::DocumentBuilder() { SetInitialRuler({}); }

DocumentBuilder& DocumentBuilder::SetInitialRuler(const Ruler& ruler) {
  std::string bytes;
  // Encoded into a separate string, so an invalid ruler throws while the earlier one is still in
  // place.
  AppendRuler(bytes, ruler);
  initial_ruler_ = std::move(bytes);
  return *this;
}

DocumentBuilder& DocumentBuilder::In(Section section) {
  current_ = section;
  return *this;
}

DocumentBuilder& DocumentBuilder::Append(std::string_view bytes) {
  std::string& out = sections_[Index(current_)];
  if (current_ != Section::kBody) {
    // A header or footer has room for 511 bytes with its block end and 512 without, so OmitEnd
    // must be called before the 512th byte is written.
    const std::size_t room = kBlockSize - (has_end(current_) ? 1 : 0);
    // Checked before anything is added: a piece that does not fit throws and leaves the section as
    // it was.
    if (out.size() + bytes.size() > room) {
      throw Error(std::string(SectionName(current_)) + " does not fit its " +
                  std::to_string(kBlockSize) +
                  "-byte block: " + std::to_string(out.size() + bytes.size()) + " bytes" +
                  (has_end(current_) ? " and its block end" : "") + ", room for " +
                  std::to_string(room));
    }
  }
  out.append(bytes);
  return *this;
}

DocumentBuilder& DocumentBuilder::Text(std::string_view text) {
  std::string bytes;
  encode::AppendText(bytes, text);
  return Append(bytes);
}

DocumentBuilder& DocumentBuilder::Literal(uint8_t byte) {
  const char bytes[] = {static_cast<char>(token::kLiteral), static_cast<char>(byte)};
  return Append({bytes, 2});
}

DocumentBuilder& DocumentBuilder::Raw(std::string_view bytes) { return Append(bytes); }

DocumentBuilder& DocumentBuilder::SpecialChar() {
  return Append(One(token::kSpecialMark));
}
DocumentBuilder& DocumentBuilder::Tab() { return Append(One(token::kTab)); }
DocumentBuilder& DocumentBuilder::IndentTab() { return Append(One(token::kIndentTab)); }
DocumentBuilder& DocumentBuilder::PlainTab() { return Append(One(token::kPlainTab)); }
DocumentBuilder& DocumentBuilder::ParagraphEnd() {
  return Append(One(token::kParagraphEnd));
}
DocumentBuilder& DocumentBuilder::LineEnd() { return Append(One(token::kLineEnd)); }
DocumentBuilder& DocumentBuilder::SoftLineEnd() {
  return Append(One(token::kSoftLineEnd));
}
DocumentBuilder& DocumentBuilder::Center() { return Append(One(token::kAlignCenter)); }

DocumentBuilder& DocumentBuilder::Toggle(Attribute attribute) {
  const auto byte = static_cast<uint8_t>(attribute);
  return Append(One(byte));
}

DocumentBuilder& DocumentBuilder::Font(unsigned font) {
  std::string bytes;
  encode::AppendFont(bytes, font);
  return Append(bytes);
}

DocumentBuilder& DocumentBuilder::ChangeRuler(const Ruler& ruler) {
  // Token and ruler are appended as one piece, so a ruler that is invalid or does not fit leaves
  // no lone token behind.
  std::string bytes(1, static_cast<char>(token::kRuler));
  AppendRuler(bytes, ruler);
  return Append(bytes);
}

DocumentBuilder& DocumentBuilder::OmitEnd(Section section) {
  omit_end_[Index(section)] = true;
  return *this;
}

DocumentBuilder& DocumentBuilder::Overwrite(std::size_t offset, std::string_view bytes) {
  // The bytes are copied, so the caller's buffer need not last until Build.
  patches_.push_back({offset, std::string(bytes)});
  return *this;
}

DocumentBuilder& DocumentBuilder::CutAt(std::size_t size) {
  cut_ = size;
  return *this;
}

std::string DocumentBuilder::Build() const {
  std::string out = initial_ruler_;
  const Section order[] = {Section::kHeader, Section::kFooter, Section::kBody};
  for (const Section section : order) {
    // Fills the rest of the block before this section, since the decoder finds sections by offset.
    PadTo(out, SectionStart(section));
    out += text(section);
    if (has_end(section)) encode::AppendByte(out, token::kBlockEnd);
  }
  // Rounds up to whole blocks: 1540 bytes become 2048, while exactly 2048 stay as they are.
  PadTo(out, (out.size() + kBlockSize - 1) / kBlockSize * kBlockSize);

  for (const Patch& patch : patches_) {
    // A patch within the file keeps its size. Four bytes at offset 2050 of a 2048-byte file grow
    // it to 2054, with 0x00 in the gap.
    if (out.size() < patch.offset + patch.bytes.size()) {
      PadTo(out, patch.offset + patch.bytes.size());
    }
    out.replace(patch.offset, patch.bytes.size(), patch.bytes);
  }
  // A cut at or past the end changes nothing, as does the initial npos.
  if (cut_ < out.size()) out.resize(cut_);
  return out;
}

}  // namespace owwrite
