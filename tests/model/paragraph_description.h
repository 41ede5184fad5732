// Paragraphs as one line of text each, for tables of expected paragraphs:
//   body break centre indent 720 spacing 360 stops 288 1152: "ab"{bold} tab 2>8 stop 1 br
//   mark
// Format settings appear only where they differ from the defaults (left,
// no indent, spacing 240, no stops), a style only where it differs from the
// document's opening one (no attributes, font 1, height 24). A tab shows the
// column it starts at, the one it reaches and the stop ("no stop" when none
// lies beyond); "br" is a soft line end.
#ifndef OWMODEL_TESTS_PARAGRAPH_DESCRIPTION_H
#define OWMODEL_TESTS_PARAGRAPH_DESCRIPTION_H

#include <optional>
#include <string>
#include <vector>

#include "owmodel/document_model.h"

namespace owmodel_test {

std::string Describe(const owmodel::Paragraph& paragraph);

// Keeps a description of every paragraph and the facts at the end.
class Recorder : public owmodel::ParagraphSink {
 public:
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts&) override {
    paragraphs.push_back(Describe(paragraph));
    texts.emplace_back(paragraph.PlainText());
  }
  void OnDocumentEnd(const owmodel::DocumentFacts& document) override { end = document; }

  std::vector<std::string> paragraphs;
  std::vector<std::string> texts;  // each paragraph's plain text
  std::optional<owmodel::DocumentFacts> end;
};

}  // namespace owmodel_test

#endif  // OWMODEL_TESTS_PARAGRAPH_DESCRIPTION_H
