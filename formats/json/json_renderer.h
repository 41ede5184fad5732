// The document model as JSON; the format is described in docs/json-model.md.
// The header's and the body's paragraphs are written as they close; the
// footer, which the document holds before the body and the page shows after
// it, is kept until the end. What is known only at the end (the fonts used,
// the defaults, whether the document was complete) follows the blocks, so
// memory stays flat however long the body is.
#ifndef OWRENDER_JSON_JSON_RENDERER_H
#define OWRENDER_JSON_JSON_RENDERER_H

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "shared/model_renderer.h"
#include "shared/output_buffer.h"

namespace owrender {

class JsonRenderer final : public ModelRenderer {
 public:
  JsonRenderer(const RenderOptions& options, std::ostream& out);

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  void Start();
  // Closes the list of the region open and opens `region`'s, writing the
  // lists before it, empty, if they were not.
  void Enter(owmodel::Region region);
  void CloseList();
  void WriteParagraph(const owmodel::Paragraph& paragraph);
  [[gnu::always_inline]] inline void WriteText(OutputCursor& cursor, char separator,
                                               std::string_view text,
                                               const owmodel::RunStyle& style);
  void WriteString(std::string_view text);
  // What follows a run's text: its attributes, then its font and height,
  // which runs in a row mostly share, formed once for each change.
  [[gnu::always_inline]] inline char* PutRunEnd(char* at, const owmodel::RunStyle& style);
  void FormRunNumbers(uint32_t font, uint32_t char_height);
  void PutParagraphHead(OutputCursor& cursor, const owmodel::ParagraphFormat& format);
  // A paragraph's fields from its line spacing to its content: a ruler
  // holds for many paragraphs, so they are formatted once per ruler.
  std::string_view RulerFields(const owmodel::ParagraphFormat& format);
  void NoteFont(uint32_t font) {
    if (font < small_fonts_.size()) [[likely]] {
      small_fonts_[font] = true;
    } else {
      NoteOtherFont(font);
    }
  }
  void NoteOtherFont(uint32_t font);

  OutputBuffer out_;
  bool started_ = false;
  // The region whose list is open, or none before the first.
  std::optional<owmodel::Region> open_;
  bool list_empty_ = true;  // no paragraph in the open list yet
  std::vector<owmodel::Paragraph> footer_;
  // The ruler ruler_fields_ is of.
  uint32_t ruler_line_spacing_ = 0;
  std::vector<uint32_t> ruler_stops_;
  std::string ruler_fields_;
  static constexpr std::string_view kHeightField = ", \"charHeight\": ";
  // A run's font and height as its object ends with them, in room copied
  // whole.
  struct RunNumbers {
    std::array<char, 64> bytes;
    std::size_t size;
    uint32_t font;
    uint32_t char_height;
  };
  static_assert(sizeof(RunNumbers::bytes) >=
                2 * OutputBuffer::kMaxNumber + kHeightField.size() + 1);
  RunNumbers numbers_{};
  // The fonts the text uses: most are small numbers.
  std::bitset<256> small_fonts_;
  std::set<uint32_t> other_fonts_;
};

}  // namespace owrender

#endif  // OWRENDER_JSON_JSON_RENDERER_H
