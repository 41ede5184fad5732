// The model's C interface: the plain structs carry what the C++ model
// holds, field for field, and failures come back as -1 and a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "owhost/host_kit.h"
#include "owmodel/document_model.h"
#include "owmodel/owmodel.h"
#include "owwrite/builder.h"
#include "tests/support/scratch_files.h"

namespace {

using owwrite::Section;

// One piece or paragraph with every field, from either interface.
using PieceFields = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, std::string,
                               uint32_t, uint32_t, uint32_t, uint32_t>;
// The common form both interfaces are reduced to, so that they can be compared with a single ==.
// The comparison is the default one over all members, so a field added here must be filled in both
// CppFields and the C callback.
struct ParagraphFields {
  uint32_t region, end, alignment, indent, line_spacing;
  std::vector<uint32_t> tab_stops;
  std::vector<PieceFields> pieces;
  bool operator==(const ParagraphFields&) const = default;
};

// Collects paragraphs from the C++ model. Enumerations are cast to uint32_t because the C structs
// carry plain numbers, and the comparison thereby also checks that the numbering agrees on both
// sides.
struct CppFields : owmodel::ParagraphSink {
  void OnParagraph(owmodel::Paragraph& p, const owmodel::DocumentFacts&) override {
    ParagraphFields fields{static_cast<uint32_t>(p.region),
                           static_cast<uint32_t>(p.end),
                           static_cast<uint32_t>(p.format.alignment),
                           p.format.indent,
                           p.format.line_spacing,
                           p.format.tab_stops,
                           {}};
    p.ForEachPiece([&fields](const owmodel::Piece& piece) {
      // The order of the arguments must follow PieceFields. Most of them are plain numbers, so two
      // swapped ones would still compile.
      fields.pieces.emplace_back(
          static_cast<uint32_t>(piece.kind), piece.style.attributes, piece.style.font,
          piece.style.char_height, std::string(piece.text), piece.tab.from,
          piece.tab.stop, piece.tab.column, piece.tab.position);
    });
    paragraphs.push_back(std::move(fields));
  }
  std::vector<ParagraphFields> paragraphs;
};

// What the C callbacks gather through their context pointer. An entry of at_paragraph belongs to
// the paragraph at the same index, since both are added in one callback.
struct CFields {
  std::vector<ParagraphFields> paragraphs;
  std::vector<owmodel_document> at_paragraph;
  std::vector<owmodel_document> at_end;
};

// Everything is copied out of the structs, so the later comparison does not depend on how long the
// model keeps them.
void OnParagraph(void* context, const owmodel_paragraph* p, const owmodel_document* d) {
  auto* fields = static_cast<CFields*>(context);
  // The two pointers in braces are taken as an iterator range, not as two elements, because a
  // pointer does not convert to uint32_t. A count of zero gives an empty list.
  ParagraphFields paragraph{
      p->region, p->end,          p->alignment,
      p->indent, p->line_spacing, {p->tab_stops, p->tab_stops + p->tab_stop_count},
      {}};
  for (size_t i = 0; i < p->piece_count; ++i) {
    const owmodel_piece& piece = p->pieces[i];
    // The text is built from pointer and size, without relying on a terminating zero.
    paragraph.pieces.emplace_back(
        piece.kind, piece.attributes, piece.font, piece.char_height,
        std::string(piece.text, piece.text_size), piece.tab_from, piece.tab_stop,
        piece.tab_column, piece.tab_position);
  }
  fields->paragraphs.push_back(std::move(paragraph));
  fields->at_paragraph.push_back(*d);
}

void OnEnd(void* context, const owmodel_document* d) {
  static_cast<CFields*>(context)->at_end.push_back(*d);
}

// Gives four paragraphs: header, footer, a body paragraph of two lines and a last one, "end",
// which has no paragraph end of its own. The soft line end does not start a new paragraph. Byte
// 0x82 is an accented e in both cp437 and cp850 but a control character in Latin-1, so the
// encoding option has a visible effect.
std::string SampleDocument() {
  owwrite::DocumentBuilder d;
  d.SetInitialRuler({.spacing = 360, .stops = {4, 12}});
  d.In(Section::kHeader).Center().Text("Head").ParagraphEnd();
  d.In(Section::kFooter).Text("Page ").SpecialChar().ParagraphEnd();
  d.In(Section::kBody).Text("1.").IndentTab().Text("caf").Literal(0x82).SoftLineEnd();
  d.Text("more").Tab().Toggle(owwrite::Attribute::kUnderline).Font(3).Text("x");
  d.ParagraphEnd().Text("end");
  return d.Build();
}

// Opens one module per test and shares the error buffer, whose text is shown when a call that
// should succeed fails.
class ModelCApi : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = owhost_module_open(nullptr, err_, sizeof err_);
    ASSERT_NE(module_, nullptr) << err_;
  }
  void TearDown() override { owhost_module_close(module_); }

  owhost_module* module_ = nullptr;
  char err_[256] = {};
};

// Converts the same bytes twice per encoding, once through the C++ model and once through the C
// function, and expects equal paragraphs. The checks after that pin a few values outright, since
// two equal results could still both be wrong.
TEST_F(ModelCApi, StructsHoldWhatTheCppModelHolds) {
  const std::string doc = SampleDocument();
  for (const uint32_t encoding : {OWMODEL_CP437, OWMODEL_CP850, OWMODEL_LATIN1}) {
    CppFields cpp;
    owmodel::DocumentModel model(
        cpp, {.encoding = static_cast<owcodepage::Encoding>(encoding)});
    const owhost::Module module;
    owhost::ConvertMemory(module, doc.data(), doc.size(), model);
    // The C++ side has to be finished by hand. The C function does this itself, which is why
    // at_end has an entry below without any further call.
    model.Finish();

    CFields c;
    const owmodel_sink sink{&c, &OnParagraph, &OnEnd};
    const owmodel_options options{encoding, 0};
    owhost_result result{};
    ASSERT_EQ(owmodel_convert_memory(module_, doc.data(), doc.size(), &sink, &options,
                                     &result, err_, sizeof err_),
              0)
        << err_;
    EXPECT_EQ(result.status, OWHOST_COMPLETE);
    EXPECT_EQ(c.paragraphs, cpp.paragraphs) << "encoding " << encoding;
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(c.paragraphs.size(), 4u);
    // The footer's last piece is the special mark: no attributes, font 1, height 24, a no-break
    // space in UTF-8, and OWMODEL_NONE as the stop because it is not a tab.
    EXPECT_EQ(c.paragraphs[1].pieces.back(),
              PieceFields(OWMODEL_MARK, 0, 1, 24, "\u00a0", 0, OWMODEL_NONE, 0, 0));
    ASSERT_EQ(c.at_end.size(), 1u);
    const owmodel_document& end = c.at_end[0];
    EXPECT_EQ(std::tie(end.first_font, end.first_char_height, end.complete, end.region,
                       end.unended_block),
              std::make_tuple(1u, 24u, 1u, uint32_t{OWMODEL_BODY}, OWMODEL_NONE));
    EXPECT_EQ(c.at_paragraph[0].region, uint32_t{OWMODEL_HEADER});
    // The facts passed with a paragraph are those known at that moment, so the document is not yet
    // complete at the first one.
    EXPECT_EQ(c.at_paragraph[0].complete, 0u);
  }
}

// With the footer's end left out, the model is still in the footer when the document is over,
// although body text was written after it; both fields therefore name the footer. The sink has no
// paragraph callback and neither options nor result are given, and the conversion must still
// succeed.
TEST_F(ModelCApi, ReportsTheBlockWithoutABlockEndAtTheEnd) {
  owwrite::DocumentBuilder d;
  d.In(Section::kFooter).Text("Foot").ParagraphEnd();
  d.In(Section::kBody).Text("Body").ParagraphEnd();
  d.OmitEnd(Section::kFooter);
  const std::string doc = d.Build();
  CFields c;
  const owmodel_sink sink{&c, nullptr, &OnEnd};
  ASSERT_EQ(owmodel_convert_memory(module_, doc.data(), doc.size(), &sink, nullptr,
                                   nullptr, err_, sizeof err_),
            0)
      << err_;
  ASSERT_EQ(c.at_end.size(), 1u);
  EXPECT_EQ(c.at_end[0].unended_block, uint32_t{OWMODEL_FOOTER});
  EXPECT_EQ(c.at_end[0].region, uint32_t{OWMODEL_FOOTER});
}

TEST_F(ModelCApi, ConvertsAFileAndRefusesWhatItCannotRun) {
  owtest::ScratchDir scratch{"owmodel-c-api"};
  const std::string path = (scratch.path() / "doc.ow").string();
  const std::string doc = SampleDocument();
  owtest::Spit(path, doc);
  CFields c;
  const owmodel_sink sink{&c, &OnParagraph, nullptr};
  owhost_result result{};
  ASSERT_EQ(owmodel_convert_file(module_, path.c_str(), &sink, nullptr, &result, err_,
                                 sizeof err_),
            0)
      << err_;
  EXPECT_EQ(c.paragraphs.size(), 4u);
  EXPECT_GT(result.read_calls, 0u);
  // Sink, options, result and error buffer may all be left out; the file is converted without
  // anyone being told.
  EXPECT_EQ(
      owmodel_convert_file(module_, path.c_str(), nullptr, nullptr, nullptr, nullptr, 0),
      0);

  const owmodel_options latin2{7, 0};
  const std::string missing = path + ".missing";
  // The call is kept as a function of the error buffer so that the loop can run it twice, with a
  // buffer and without. The lambdas refer to the locals above, which outlive them.
  struct Case {
    const char* name;
    std::function<int(char* err, size_t size)> run;
    const char* message;  // part of it
  } const cases[] = {
      {"no module",
       [&](char* e, size_t n) {
         return owmodel_convert_file(nullptr, path.c_str(), &sink, nullptr, nullptr, e,
                                     n);
       },
       "no module or no path given"},
      {"no path",
       [&](char* e, size_t n) {
         return owmodel_convert_file(module_, nullptr, &sink, nullptr, nullptr, e, n);
       },
       "no module or no path given"},
      {"no data",
       [&](char* e, size_t n) {
         // The size is not zero, so this is data announced but not supplied.
         return owmodel_convert_memory(module_, nullptr, 5, &sink, nullptr, nullptr, e,
                                       n);
       },
       "no module or no data given"},
      {"unknown encoding",
       [&](char* e, size_t n) {
         return owmodel_convert_memory(module_, doc.data(), doc.size(), &sink, &latin2,
                                       nullptr, e, n);
       },
       "unknown encoding 7"},
      {"missing file",
       [&](char* e, size_t n) {
         return owmodel_convert_file(module_, missing.c_str(), &sink, nullptr, nullptr, e,
                                     n);
       },
       "doc.ow.missing"},
  };
  for (const Case& refused : cases) {
    // Cleared for each case, so a message left by an earlier one cannot satisfy the search.
    char err[256] = {};
    EXPECT_EQ(refused.run(err, sizeof err), -1) << refused.name;
    EXPECT_NE(std::string(err).find(refused.message), std::string::npos)
        << refused.name << ": " << err;
    // With nowhere to put the message the call must still report -1 and not write through the null
    // pointer.
    EXPECT_EQ(refused.run(nullptr, 0), -1) << refused.name;
  }
}

}  // namespace
