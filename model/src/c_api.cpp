// The model's C interface: a DocumentModel whose sink lays each paragraph
// out as plain structs for the C callback.
#include <cstddef>
#include <string>
#include <vector>

#include "owhost/c_interface.h"
#include "owhost/convert.h"
#include "owhost/module.h"
#include "owmodel/document_model.h"
#include "owmodel/owmodel.h"

namespace {

using owmodel::Region;

// The C side reads these structs by fixed offsets, so a moved or widened field must stop the build
// here instead of shifting what a callback reads. In a piece, the kind and style fill bytes 0 to
// 15, the text pointer and size go up to 32, and the four tab values end at 48.
static_assert(sizeof(owmodel_piece) == 48 && offsetof(owmodel_piece, text) == 16 &&
              offsetof(owmodel_piece, tab_from) == 32);
static_assert(sizeof(owmodel_paragraph) == 48 &&
              offsetof(owmodel_paragraph, tab_stops) == 24 &&
              offsetof(owmodel_paragraph, piece_count) == 40);
static_assert(sizeof(owmodel_document) == 20);
static_assert(sizeof(owmodel_options) == 8);
// The C enums and bits are the C++ model's values.
static_assert(OWMODEL_HEADER == static_cast<int>(Region::kHeader) &&
              OWMODEL_FOOTER == static_cast<int>(Region::kFooter) &&
              OWMODEL_BODY == static_cast<int>(Region::kBody));
// CallbackSink hands these values over with a plain static_cast and no translation table, so the
// casts are right only while both sides number them alike.
static_assert(OWMODEL_END_BREAK == static_cast<int>(owmodel::ParagraphEnd::kBreak) &&
              OWMODEL_END_REGION == static_cast<int>(owmodel::ParagraphEnd::kRegionEnd) &&
              OWMODEL_END_DOCUMENT ==
                  static_cast<int>(owmodel::ParagraphEnd::kDocumentEnd));
static_assert(OWMODEL_TEXT == static_cast<int>(owmodel::PieceKind::kText) &&
              OWMODEL_TAB == static_cast<int>(owmodel::PieceKind::kTab) &&
              OWMODEL_LINE_BREAK == static_cast<int>(owmodel::PieceKind::kLineBreak) &&
              OWMODEL_MARK == static_cast<int>(owmodel::PieceKind::kMark));
static_assert(OWMODEL_LEFT == static_cast<int>(owmodel::Alignment::kLeft) &&
              OWMODEL_CENTRE == static_cast<int>(owmodel::Alignment::kCentre));
// AttributeBit gives an optional, and reading an empty one is not a constant expression, so an id
// dropped from the attribute table also fails the build here.
static_assert(OWMODEL_BOLD == *owmodel::AttributeBit(2) &&
              OWMODEL_UNDERLINE == *owmodel::AttributeBit(4) &&
              OWMODEL_ITALIC == *owmodel::AttributeBit(10) &&
              OWMODEL_STRIKETHROUGH == *owmodel::AttributeBit(11));
// A tab's stop is copied to C unchanged, so the model's "no stop" value has to be the one C
// callers test for.
static_assert(OWMODEL_NONE == owmodel::TabTarget::kNoStop);
static_assert(OWMODEL_CP437 == static_cast<int>(owcodepage::Encoding::kCp437) &&
              OWMODEL_CP850 == static_cast<int>(owcodepage::Encoding::kCp850) &&
              OWMODEL_LATIN1 == static_cast<int>(owcodepage::Encoding::kLatin1));

// A font or height not yet seen becomes OWMODEL_NONE. The last field, the unended block, also
// starts as OWMODEL_NONE, and Convert can fill it in only for on_end, so on_paragraph sees it
// unset.
owmodel_document DocumentOf(const owmodel::DocumentFacts& facts) {
  return {facts.first_font.value_or(OWMODEL_NONE),
          facts.first_char_height.value_or(OWMODEL_NONE), facts.complete ? 1u : 0u,
          static_cast<uint32_t>(facts.region), OWMODEL_NONE};
}

// Lays each paragraph out for the C callback; the pieces' array is kept from
// one paragraph to the next.
class CallbackSink final : public owmodel::ParagraphSink {
 public:
  explicit CallbackSink(const owmodel_sink& sink) : sink_(sink) {}

  // Everything passed to the callback is borrowed. The piece array is reused for the next
  // paragraph and the model clears the content after this call, so a callback that wants to keep
  // text or pieces has to copy them before it returns.
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts& facts) override {
    // With no paragraph callback only the layout is skipped; the model still gathers its facts,
    // which on_end reports.
    if (sink_.on_paragraph == nullptr) return;
    pieces_.clear();
    paragraph.ForEachPiece([this](const owmodel::Piece& piece) {
      // The values are matched to owmodel_piece by position, so their order must follow the
      // struct's. Text goes out as pointer and length, and its end is known only from the length.
      pieces_.push_back({static_cast<uint32_t>(piece.kind), piece.style.attributes,
                         piece.style.font, piece.style.char_height, piece.text.data(),
                         piece.text.size(), piece.tab.from, piece.tab.stop,
                         piece.tab.column, piece.tab.position});
    });
    const owmodel::ParagraphFormat& format = paragraph.format;
    // Built after the loop, because push_back may move the array and leave an earlier
    // pieces_.data() dangling.
    const owmodel_paragraph laid_out{static_cast<uint32_t>(paragraph.region),
                                     static_cast<uint32_t>(paragraph.end),
                                     static_cast<uint32_t>(format.alignment),
                                     format.indent,
                                     format.line_spacing,
                                     static_cast<uint32_t>(format.tab_stops.size()),
                                     format.tab_stops.data(),
                                     pieces_.data(),
                                     pieces_.size()};
    const owmodel_document document = DocumentOf(facts);
    sink_.on_paragraph(sink_.context, &laid_out, &document);
  }

 private:
  owmodel_sink sink_;
  std::vector<owmodel_piece> pieces_;
};

// Runs a conversion into the model, turning any failure into -1 and a message.
template <typename Run>
int Convert(const owmodel_sink* sink, const owmodel_options* options,
            owhost_result* result, char* err, size_t err_size, Run run) {
  return owhost::CatchingIntoC(err, err_size, -1, [&] {
    // Null options act like a zeroed struct: encoding 0 and read_buffer_kb 0.
    const owmodel_options defaults{};
    const owmodel_options& chosen = options ? *options : defaults;
    // This has to come before the cast to Encoding below. A refused number returns before the
    // model exists, so neither callback runs and the result is not written.
    if (chosen.encoding > OWMODEL_LATIN1) {
      owhost::WriteCError(
          err, err_size, ("unknown encoding " + std::to_string(chosen.encoding)).c_str());
      return -1;
    }
    owhost::ConvertOptions kit;
    kit.session.read_buffer_kb = chosen.read_buffer_kb;
    kit.keep_checkpoints = false;
    // A null sink becomes one whose callbacks are both null, so the conversion still runs and
    // fills the result.
    const owmodel_sink none{};
    const owmodel_sink& callbacks = sink ? *sink : none;
    // Declared before the model, which refers to it until the model is destroyed.
    CallbackSink paragraphs(callbacks);
    owmodel::DocumentModel model(
        paragraphs, {.encoding = static_cast<owcodepage::Encoding>(chosen.encoding)});

    // Finish comes after the run because it closes a last paragraph the document itself did not
    // end; on_end therefore follows the last on_paragraph. If the run throws, neither Finish nor
    // on_end is reached.
    const owhost::ConvertReport report = run(model, kit);
    model.Finish();
    if (callbacks.on_end) {
      owmodel_document document = DocumentOf(model.facts());
      // This needs the offset where reading stopped, known only from the report. If the region is
      // still the header but the end offset lies past kFooterStart, the header block is reported
      // as unended; a document that reached the body reports none.
      if (const auto block = owmodel::UnendedBlock(model.facts(), report.end_offset)) {
        document.unended_block = static_cast<uint32_t>(*block);
      }
      callbacks.on_end(callbacks.context, &document);
    }
    owhost::FillCResult(report, result);
    return 0;
  });
}

}  // namespace

extern "C" {

OWMODEL_API int owmodel_convert_file(const owhost_module* module, const char* path,
                                     const owmodel_sink* sink,
                                     const owmodel_options* options,
                                     owhost_result* result, char* err, size_t err_size) {
  // The lambda below dereferences the module, so null has to be caught first. The sink and options
  // may be null, as Convert replaces them.
  if (module == nullptr || path == nullptr) {
    owhost::WriteCError(err, err_size, "no module or no path given");
    return -1;
  }
  // Capturing by reference is enough, since Convert runs the lambda before it returns.
  return Convert(sink, options, result, err, err_size,
                 [&](owmodel::DocumentModel& model, const owhost::ConvertOptions& kit) {
                   return owhost::ConvertFile(owhost::ModuleOf(*module), path, model,
                                              kit);
                 });
}

OWMODEL_API int owmodel_convert_memory(const owhost_module* module, const void* data,
                                       size_t size, const owmodel_sink* sink,
                                       const owmodel_options* options,
                                       owhost_result* result, char* err,
                                       size_t err_size) {
  // Null data is accepted with size 0, as an empty document; null with size 5 is refused.
  if (module == nullptr || (data == nullptr && size > 0)) {
    owhost::WriteCError(err, err_size, "no module or no data given");
    return -1;
  }
  return Convert(sink, options, result, err, err_size,
                 [&](owmodel::DocumentModel& model, const owhost::ConvertOptions& kit) {
                   return owhost::ConvertMemory(owhost::ModuleOf(*module), data, size,
                                                model, kit);
                 });
}

}  // extern "C"
