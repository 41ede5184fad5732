// Prints the body of a document through the installed document model (C++
// API): one line per paragraph, tabs as spaces to the column they reach.
#include <cstdio>

#include "owhost/host_kit.h"
#include "owmodel/document_model.h"

namespace {

class BodyPrinter : public owmodel::ParagraphSink {
 public:
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts&) override {
    if (paragraph.region != owmodel::Region::kBody) return;
    paragraph.ForEachPiece([](const owmodel::Piece& piece) {
      if (piece.kind == owmodel::PieceKind::kTab) {
        std::printf("%*s", static_cast<int>(piece.tab.column - piece.tab.from), "");
      } else {
        std::printf("%.*s", static_cast<int>(piece.text.size()), piece.text.data());
      }
    });
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
    return 2;
  }
  try {
    owhost::Module module;
    BodyPrinter printer;
    owmodel::DocumentModel model(printer, {.encoding = owcodepage::Encoding::kCp437});
    const owhost::ConvertReport report = owhost::ConvertFile(module, argv[1], model);
    model.Finish();
    return report.status == owhost::ReadStatus::kComplete ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
