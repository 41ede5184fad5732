// A document's paragraphs, decoded step by step: each step decodes until at
// least one paragraph has closed (stopping the module at every N-th line
// end, which the model reads as one uninterrupted run), so that a caller
// iterating over a long document holds only a step's paragraphs at a time.
// With no stops the first step decodes the whole document.
#ifndef OWREADER_PARAGRAPH_STREAM_H
#define OWREADER_PARAGRAPH_STREAM_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "decoding.h"
#include "owmodel/document_model.h"

namespace owreader {

class ParagraphStream final : private owmodel::ParagraphSink {
 public:
  // `source` is the Python object of a Source; `stop_every` 0 decodes in
  // one step.
  ParagraphStream(pybind11::object source, const DecodeOptions& options,
                  uint32_t stop_every);
  ~ParagraphStream() override;

  // The paragraphs of the next step, as Python objects; empty once the
  // document has ended. Releases the GIL while decoding.
  pybind11::list Next();
  bool ended() const { return ended_; }
  const Outcome& outcome() const { return outcome_; }

 private:
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts& document) override;
  void DecodeStep();

  pybind11::object source_object_;  // keeps the source alive
  const Source& source_;
  const DecodeOptions options_;
  const uint32_t stop_every_;
  owmodel::DocumentModel model_;
  std::unique_ptr<Decode> decode_;
  std::vector<owmodel::Paragraph> ready_;
  bool ended_ = false;
  Outcome outcome_;
  std::mutex busy_;  // one step at a time
};

}  // namespace owreader

#endif  // OWREADER_PARAGRAPH_STREAM_H
