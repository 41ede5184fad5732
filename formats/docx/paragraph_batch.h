// Paragraphs of the document model copied, as they close, into a batch
// that a deflate worker turns into WordprocessingML: the decoding thread
// only copies each paragraph's format, pieces and text, and the XML is made
// on the workers, several batches at once.
#ifndef OWRENDER_DOCX_PARAGRAPH_BATCH_H
#define OWRENDER_DOCX_PARAGRAPH_BATCH_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "owmodel/document_model.h"
#include "zip/byte_buffer.h"
#include "zip/chunk_deflater.h"

namespace owrender::docx {

class ParagraphXml;

// One paragraph as a batch holds it: the model's format, its pieces as the
// model stores them (ParagraphContent::Stored) and their text, and what the
// XML needs of the document's facts.
struct ParagraphView {
  // Bytes that may be read past the end of `text` (never used): the XML is
  // made from words of eight.
  static constexpr std::size_t kTextReadAhead = 16;

  owmodel::Alignment alignment = owmodel::Alignment::kLeft;
  uint32_t indent = 0;
  uint32_t line_spacing = 240;
  std::span<const uint32_t> tab_stops;
  std::optional<uint32_t> body_font;  // the document's first font, once known
  uint32_t document_height = 0;       // the document's first height, or 0
  std::span<const owmodel::ParagraphContent::Stored> pieces;
  std::string_view text;  // every piece's bytes, in order

  // The end of piece i's bytes in `text`.
  std::size_t PieceEnd(std::size_t i) const {
    return i + 1 < pieces.size() ? pieces[i + 1].begin : text.size();
  }
};

class ParagraphBatch final : public zip::ChunkJob {
 public:
  // `writers`: one per deflate worker; they must outlive the batch.
  explicit ParagraphBatch(std::vector<ParagraphXml>& writers) : writers_(writers) {}

  void Clear();
  void Add(const owmodel::Paragraph& paragraph, const owmodel::DocumentFacts& document);
  // Enough to make a chunk of a few hundred kilobytes of XML.
  bool full() const {
    return records_.size() >= kRecordBytes || xml_estimate_ >= kXmlBytes;
  }

  void Write(zip::ByteBuffer& out, unsigned worker) override;

 private:
  static constexpr std::size_t kRecordBytes = std::size_t{128} << 10;
  static constexpr std::size_t kXmlBytes = std::size_t{512} << 10;

  std::vector<ParagraphXml>& writers_;
  zip::ByteBuffer records_;
  // A paragraph's stops and pieces, copied out of the records into aligned
  // memory while the batch is written.
  std::vector<uint32_t> stops_;
  std::vector<owmodel::ParagraphContent::Stored> pieces_;
  std::size_t xml_estimate_ = 0;
};

}  // namespace owrender::docx

#endif  // OWRENDER_DOCX_PARAGRAPH_BATCH_H
