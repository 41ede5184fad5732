#include "decoder/token_decoder.h"

#include <algorithm>
#include <array>

#include "decoder/ruler.h"
#include "decoder/state_announcements.h"
#include "decoder/stop_index.h"
#include "owformat/facts.h"
#include "routines/routine_calls.h"

namespace owfilter {
namespace {

namespace token = owformat::token;

// The flag bit and attribute id of each toggle token; zero for other bytes.
struct AttributeToggle {
  uint8_t bit;
  uint8_t attribute;
};

constexpr auto kToggles = [] {
  std::array<AttributeToggle, 256> table{};
  table[token::kBold] = {OW_ATTR_FLAG_2, OW_ATTR_2};
  table[token::kUnderline] = {OW_ATTR_FLAG_4, OW_ATTR_4};
  table[token::kStrike] = {OW_ATTR_FLAG_11, OW_ATTR_11};
  table[token::kItalic] = {OW_ATTR_FLAG_10, OW_ATTR_10};
  return table;
}();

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
    // The reader's Next stays in a register; its Count counts down in the
    // record, where VwStreamTell reads it from inside a routine. Next goes
    // back before any token but characters, toggles and tabs is handled, and
    // comes up again after it. A host may have left the last call from
    // inside a routine, so Next is taken from Count here.
    const uint8_t* next = NextFromCount(s_);
    KeepColumn();
    for (;;) {
      // The byte is widened to the width of an address, so that comparing
      // and indexing by it needs no extension of its own.
      size_t byte;
      if (!CountDown(s_)) [[likely]] {
        byte = *next++;
      } else {
        const uint16_t first = Refill(next);
        if (first == READ_END) return EndOfData();
        byte = first;
      }
      if (IsCharacter(byte)) [[likely]] {
        EmitChar(r_, static_cast<uint32_t>(byte));
        continue;
      }
      // The token is taken again from the buffer (the byte before Next, also
      // after a fill), so that the character's register, which the call
      // takes, need not hold it on this path.
      const uint32_t t = next[-1];
      if (IsToggle(t)) {
        Toggle(t);
        --column_base_;  // the toggle takes no column
        continue;
      }
      column_ = TokenColumn();
      if (t == token::kTab) {
        MoveToStop(true);
        KeepColumn();
        EmitSpecialChar(r_, OW_SPECIAL_TAB);
        continue;
      }
      s_->Next = next;
      const Flow flow = Handle(t);
      next = s_->Next;
      KeepColumn();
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
  // owformat::IsCharacter as one comparison, the form the per-byte loop is
  // compiled and measured with.
  static bool IsCharacter(size_t byte) {
    return byte - token::kFirstCharacter <=
           token::kLastCharacter - token::kFirstCharacter;
  }

  static bool IsToggle(uint32_t t) { return kToggles[t].bit != 0; }

  // Takes one from the reader's Count in the record; returns whether it has
  // gone below zero. One instruction on the record, its sign flag the
  // answer: for --s->Count < 0, g++ makes a load, a decrement, a store and
  // a test, and the count in a register would need a store before every
  // routine call.
  static bool CountDown(BufferedStream* s) {
#if defined(__x86_64__) || defined(__i386__)
    bool negative;
    asm("subl $1, %[count]" : [count] "+m"(s->Count), "=@ccs"(negative));
    return negative;
#else
    return --s->Count < 0;
#endif
  }

  // A character adds one to the column and takes one from the reader's
  // count, so their sum stays the same from one character to the next: the
  // loop keeps the sum and works the column out at the other tokens,
  // saving an addition per character. KeepColumn sets the sum from column_
  // and the count; TokenColumn is the column of the token just read.
  // Columns wrap at 16 bits, and so does the sum.
  void KeepColumn() { column_base_ = static_cast<uint16_t>(column_ + s_->Count); }

  uint16_t TokenColumn() const {
    return static_cast<uint16_t>(column_base_ - s_->Count - 1);
  }

  // The buffer is used up (Count has gone below zero): fills it, keeping
  // the column. Returns the fill's first byte, already taken, or READ_END.
  uint16_t Refill(const uint8_t*& next) {
    column_ = TokenColumn();  // the column of the byte to come
    const uint16_t first = Fill(s_);
    next = s_->Next;
    KeepColumn();
    ++column_base_;  // the first byte is already taken
    return first;
  }

  void AnnounceState() {
    EmitAttrState(document_);
    EmitLineSpacing(r_, d_.save.LineSpacing);
    EmitProperty(r_, OW_PROP_INDENT, 0);
    EmitProperty(r_, OW_PROP_ALIGNMENT, OW_ALIGN_LEFT);
    EmitTabStops(document_);
    EmitCharHeight(r_, d_.save.CharHeight);
    EmitFont(r_, d_.save.FontIndex);
  }

  Flow Handle(uint32_t t) {
    switch (t) {
      case token::kLiteral:
        ++column_;
        EmitChar(r_, ReadByte(s_));  // any value, READ_END included
        break;
      case token::kIndentTab:
        MoveToStop(false);
        indent_column_ = static_cast<int16_t>(column_);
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
        EmitProperty(r_, OW_PROP_ALIGNMENT, OW_ALIGN_CENTRE);
        align_pending_ = true;
        break;
      case token::kFont:
        d_.save.FontIndex = static_cast<uint16_t>(ReadByte(s_) - owformat::kFontBase);
        EmitFont(r_, d_.save.FontIndex);
        break;
      case token::kRuler:
        d_.save.RulerOffset = CurrentOffset(s_);
        // A cut ruler reports nothing and meets the end of the data next.
        if (ParseRuler(s_, d_, document_.stop_index) == 0)
          EmitLineSpacing(r_, d_.save.LineSpacing);
        EmitTabStops(document_);
        break;
      case token::kBlockEnd:
        return BlockEnd();
      case token::kRun:
      case token::kPadding:
        return SkipRun(t);
      default:
        break;  // the values with no meaning
    }
    return Flow::kGoOn;
  }

  // Where a tab (0x10, reported) or an indent tab (0x1A, silent, records
  // the indent) takes the column: to the first open stop beyond the tab's
  // own column, if any, and one past it; the reported tab first takes a
  // column of its own. No routine is called here, so that none of these
  // values has to live across a call.
  void MoveToStop(bool reported) {
    const StopIndex& index = document_.stop_index;
    const uint32_t m = static_cast<uint8_t>(column_);
    const int32_t count = d_.TabCount;
    uint32_t target = 0;
    // With no open stop beyond the column no stop is left, also when a
    // ruler has left fewer stops than the line used.
    int32_t next_index = count;
    if (m < index.limit) {
      // The stops before the index's entry lie at or before the column.
      for (int32_t i = std::max<int32_t>(tab_index_, index.first_beyond[m]); i < count;
           ++i) {
        const uint32_t stop = d_.TabColumns[i];
        if (stop > m) {
          target = stop;
          next_index = i + 1;
          break;
        }
      }
    }
    auto column = static_cast<uint16_t>(column_ + (reported ? 1 : 0));
    if (static_cast<int16_t>(static_cast<uint16_t>(target - column)) > 0)
      column = static_cast<uint16_t>(target);
    column_ = static_cast<uint16_t>(column + 1);
    tab_index_ = static_cast<int16_t>(next_index);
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
    if (align_pending_) EmitProperty(r_, OW_PROP_ALIGNMENT, OW_ALIGN_LEFT);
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
  void Toggle(uint32_t t) {
    const AttributeToggle toggle = kToggles[t];
    d_.save.AttrFlags ^= toggle.bit;
    EmitProperty(r_, OW_PROP_ATTRIBUTE, toggle.attribute,
                 (d_.save.AttrFlags & toggle.bit) != 0 ? 1 : 0);
  }

  // Passes over a run of the same byte; the byte after it is the next token.
  Flow SkipRun(uint32_t t) {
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
  uint16_t column_ = 0;       // at the tokens other than characters
  uint16_t column_base_ = 0;  // in the character loop (KeepColumn)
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
