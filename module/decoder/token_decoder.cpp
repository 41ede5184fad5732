#include "decoder/token_decoder.h"

#include <array>

#include "decoder/ruler.h"
#include "decoder/state_announcements.h"
#include "owformat/facts.h"
#include "routines/routine_calls.h"

namespace owfilter {
namespace {

namespace token = owformat::token;

// The alignment property's values.
constexpr uint32_t kAlignLeft = 1;
constexpr uint32_t kAlignCentre = 3;

// The flag bit and attribute id of each toggle token; zero for other bytes.
struct AttributeToggle {
  uint8_t bit;
  uint8_t attribute;
};

constexpr auto kToggles = [] {
  std::array<AttributeToggle, 256> table{};
  table[token::kBold] = {kAttrBit2, OW_ATTR_2};
  table[token::kUnderline] = {kAttrBit4, OW_ATTR_4};
  table[token::kStrike] = {kAttrBit11, OW_ATTR_11};
  table[token::kItalic] = {kAttrBit10, OW_ATTR_10};
  return table;
}();
// Toggles are looked up by the token's low byte; READ_END's is no toggle.
static_assert(kToggles[READ_END & 0xFF].bit == 0);

enum class Flow { kGoOn, kReturn, kEndOfData };

class Decoder {
 public:
  Decoder(BufferedStream* s, Document& document)
      : s_(s), document_(document), d_(document.state), r_(document.routines) {}

  uint16_t Run() {
    // The column a stopped line end carried serves only the line after it.
    StartLine();
    d_.save.LineStartColumn = 0;
    AnnounceState();
    // The reader's Count and Next stay in registers. Characters, toggles and
    // tabs put Count back before their routine, which may ask VwStreamTell;
    // both go back before any other token is handled, and come up again
    // after it. A host may have left the last call from inside a routine, so
    // Next is taken from Count here.
    ReaderCursor cursor = CursorFromCount(s_);
    for (;;) {
      const uint16_t t = ReadByte(s_, cursor);
      PutCount(s_, cursor);
      if (IsCharacter(t)) [[likely]] {
        ++column_;
        EmitChar(r_, t);
        continue;
      }
      if (IsToggle(t)) {
        Toggle(t);
        continue;
      }
      if (t == token::kTab) {
        Tab(true);
        continue;
      }
      PutCursor(s_, cursor);
      const Flow flow = Handle(t);
      cursor = TakeCursor(s_);
      switch (flow) {
        case Flow::kGoOn:
          break;
        case Flow::kReturn:
          d_.Column = column_;
          return 0;
        case Flow::kEndOfData:
          return EndOfData();
      }
    }
  }

 private:
  // owformat::IsCharacter as one 16-bit comparison on the token (READ_END
  // included), the form the per-byte loop is compiled and measured with.
  static bool IsCharacter(uint16_t t) {
    return static_cast<uint16_t>(t - token::kFirstCharacter) <=
           token::kLastCharacter - token::kFirstCharacter;
  }

  static bool IsToggle(uint16_t t) { return kToggles[t & 0xFF].bit != 0; }

  void AnnounceState() {
    EmitAttrState(document_);
    EmitLineSpacing(r_, d_.save.LineSpacing);
    EmitProperty(r_, OW_PROP_INDENT, 0);
    EmitProperty(r_, OW_PROP_ALIGNMENT, kAlignLeft);
    EmitTabStops(document_);
    EmitCharHeight(r_, d_.save.CharHeight);
    EmitFont(r_, d_.save.FontIndex);
  }

  Flow Handle(uint16_t t) {
    switch (t) {
      case token::kLiteral:
        ++column_;
        EmitChar(r_, ReadByte(s_));  // any value, READ_END included
        break;
      case token::kIndentTab:
        Tab(false);
        break;
      case token::kPlainTab:
        EmitSpecialChar(r_, OW_SPECIAL_TAB);
        ++column_;
        if (tab_index_ < d_.TabCount) ++tab_index_;
        break;
      case token::kSpecialMark:
        ++column_;
        EmitSpecialChar(r_, OW_SPECIAL_MARK);
        break;
      case token::kParagraphEnd:
        return ParagraphEnd();
      case token::kLineEnd:
        return LineEnd(false);
      case token::kSoftLineEnd:
        return LineEnd(true);
      case token::kAlignCenter:
        EmitProperty(r_, OW_PROP_ALIGNMENT, kAlignCentre);
        align_pending_ = true;
        break;
      case token::kFont:
        d_.save.FontIndex = static_cast<uint16_t>(ReadByte(s_) - owformat::kFontBase);
        EmitFont(r_, d_.save.FontIndex);
        break;
      case token::kRuler:
        d_.save.RulerOffset = CurrentOffset(s_);
        // A cut ruler reports nothing and meets the end of the data next.
        if (ParseRuler(s_, d_) == 0) EmitLineSpacing(r_, d_.save.LineSpacing);
        EmitTabStops(document_);
        break;
      case token::kBlockEnd:
        return BlockEnd();
      case token::kRun:
      case token::kPadding:
        return SkipRun(t);
      case READ_END:
        return Flow::kEndOfData;
      default:
        break;  // the values with no meaning
    }
    return Flow::kGoOn;
  }

  // Tab (0x10, reported) and indent tab (0x1A, silent, records the indent):
  // move to the first open stop beyond the column, if any.
  void Tab(bool reported) {
    const auto m = static_cast<uint8_t>(column_);
    int16_t i = tab_index_;
    while (i < d_.TabCount && d_.TabColumns[i] <= m) ++i;
    const bool found = i < d_.TabCount;
    const uint16_t target = found ? d_.TabColumns[i] : 0;
    if (reported) {
      EmitSpecialChar(r_, OW_SPECIAL_TAB);
      ++column_;
    }
    if (static_cast<int16_t>(static_cast<uint16_t>(target - column_)) > 0)
      column_ = target;
    ++column_;
    if (!reported) indent_column_ = static_cast<int16_t>(column_);
    tab_index_ = found ? static_cast<int16_t>(i + 1) : d_.TabCount;
  }

  bool StopRequested() {
    const uint16_t answer = EmitBreak(r_, OW_BREAK_LINE);
    return answer == OW_BREAK_STOP && d_.save.RegionOpen == 0;
  }

  void StartLine() {
    column_ = d_.save.LineStartColumn;
    tab_index_ = 0;
  }

  void EndIndent() {
    if (indent_column_ <= 0) return;
    d_.save.LineStartColumn = 0;
    EmitProperty(r_, OW_PROP_INDENT, 0);
    indent_column_ = 0;
  }

  // Before the break of a line or paragraph end: the indent of the lines
  // that follow. Returns whether there is one.
  bool ReportIndent() {
    if (indent_column_ <= 0) return false;
    EmitProperty(r_, OW_PROP_INDENT,
                 static_cast<uint32_t>(indent_column_) * owformat::kTwipsPerColumn);
    return true;
  }

  Flow ParagraphEnd() {
    ReportIndent();
    if (StopRequested()) return Flow::kReturn;
    StartLine();
    EndIndent();
    if (align_pending_) EmitProperty(r_, OW_PROP_ALIGNMENT, kAlignLeft);
    align_pending_ = false;
    return Flow::kGoOn;
  }

  Flow LineEnd(bool soft) {
    if (ReportIndent()) d_.save.LineStartColumn = static_cast<uint16_t>(indent_column_);
    const bool stop = StopRequested();
    if (!stop) StartLine();
    // The soft line end's character belongs to this chunk, stopped or not.
    if (soft) EmitSpecialChar(r_, OW_SPECIAL_LINE_END);
    if (stop) return Flow::kReturn;
    EndIndent();
    align_pending_ = false;
    return Flow::kGoOn;
  }

  // Block ends: block 0 and 1 open the region, block 2 closes it, any later
  // block ends the document. The block is that of the offset past the token.
  Flow BlockEnd() {
    const uint32_t past = CurrentOffset(s_);
    const uint32_t block = past / owformat::kBlockSize;
    if (block >= owformat::kFirstBodyBlock) {
      EmitBreak(r_, OW_BREAK_END_OF_DOCUMENT);
      return Flow::kReturn;
    }
    SaveData& save = d_.save;
    if (block == owformat::kFooterBlock) {
      if (save.RegionOpen != 0) {
        save.RegionOpen = 0;
        EndRegion(r_);
      }
    } else {
      if (block == owformat::kHeaderBlock && save.RegionOpen != 0) EndRegion(r_);
      save.RegionOpen = 1;
      BeginRegion(r_, past);
    }
    Reposition(s_, (block + 1) * owformat::kBlockSize);
    return Flow::kGoOn;
  }

  // The four toggles share one path: their flag bit and attribute id come
  // from a table, so mixed toggles do not branch on which one it is.
  void Toggle(uint16_t t) {
    const AttributeToggle toggle = kToggles[t & 0xFF];
    d_.save.AttrFlags ^= toggle.bit;
    EmitProperty(r_, OW_PROP_ATTRIBUTE, toggle.attribute,
                 (d_.save.AttrFlags & toggle.bit) != 0 ? 1 : 0);
  }

  // Passes over a run of the same byte; the byte after it is the next token.
  Flow SkipRun(uint16_t t) {
    uint16_t next;
    do next = ReadByte(s_);
    while (next == t);
    if (next == READ_END) return Flow::kEndOfData;
    UnreadByte(s_);
    return Flow::kGoOn;
  }

  uint16_t EndOfData() {
    d_.Column = column_;
    AbortRead(r_);
    // The host's AbortRead should not return; when it does, stop reading.
    return OW_ERR_END_OF_DATA;
  }

  BufferedStream* const s_;
  Document& document_;
  DocState& d_;
  const OutputRoutines& r_;
  uint16_t column_ = 0;
  // Working values of one call, never saved.
  int16_t tab_index_ = 0;       // first stop still open on this line
  int16_t indent_column_ = 0;   // column recorded by the indent tab
  bool align_pending_ = false;  // the next paragraph end re-announces alignment
};

}  // namespace

uint16_t DecodeChunk(BufferedStream* s, Document& document) {
  return Decoder(s, document).Run();
}

}  // namespace owfilter
