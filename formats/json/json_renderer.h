// The document model as JSON; the format is described in docs/json-model.md.
// The header's and the body's paragraphs are written as they close; the
// footer, which the document holds before the body and the page shows after
// it, is kept until the end. What is known only at the end (the fonts used,
// the defaults, whether the document was complete) follows the blocks, so
// memory stays flat however long the body is.
#ifndef OWRENDER_JSON_JSON_RENDERER_H
#define OWRENDER_JSON_JSON_RENDERER_H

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
  JsonRenderer(const RenderOptions& options, std::ostream& out)
      : ModelRenderer(options, owmodel::RunStyles::kKept), out_(out) {}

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
  void WriteText(const owmodel::Piece& run);
  void WriteString(std::string_view text);
  // The list of a ruler's stops: a ruler holds for many paragraphs, so it
  // is formatted once per ruler.
  std::string_view TabStopsList(const std::vector<uint32_t>& stops);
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
  std::vector<uint32_t> list_stops_;  // the stops tab_stops_list_ lists
  std::string tab_stops_list_;
  // The fonts the text uses: most are small numbers.
  std::bitset<256> small_fonts_;
  std::set<uint32_t> other_fonts_;
};

}  // namespace owrender

#endif  // OWRENDER_JSON_JSON_RENDERER_H
