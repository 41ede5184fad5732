// The model through the kit and the module of this build, on documents the
// writer makes: regions, line ends, indents, tabs and marks as the module
// reports them; the same text however often decoding stops; and the header
// or footer block that has no block end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "owhost/host_kit.h"
#include "owhost/io_objects.h"
#include "owmodel/resume_state.h"
#include "owwrite/builder.h"
#include "owwrite/generator.h"
#include "paragraph_description.h"

namespace {

using owmodel::Region;
using owmodel_test::Recorder;
using owwrite::DocumentBuilder;
using owwrite::Section;

const owhost::Module& TestModule() {
  static const owhost::Module module;
  return module;
}

struct Decoded {
  Recorder recorder;
  owhost::ConvertReport report;
};

Decoded Decode(const std::string& bytes, const owhost::ConvertOptions& options = {}) {
  Decoded decoded;
  owmodel::DocumentModel model(decoded.recorder);
  decoded.report =
      owhost::ConvertMemory(TestModule(), bytes.data(), bytes.size(), model, options);
  model.Finish();
  return decoded;
}

struct DocumentCase {
  const char* name;
  std::function<void(DocumentBuilder&)> write;
  std::vector<std::string> expected;
};

TEST(ModelOfDocuments, ParagraphsAsTheModuleReportsThem) {
  const DocumentCase cases[] = {
      {"a paragraph in each block",
       [](DocumentBuilder& d) {
         d.In(Section::kHeader).Text("Head").ParagraphEnd();
         d.In(Section::kFooter).Text("Foot").ParagraphEnd();
         d.In(Section::kBody).Text("Body").ParagraphEnd();
       },
       {"header break: \"Head\"", "footer break: \"Foot\"", "body break: \"Body\""}},
      {"text left open at a block end ends with its region",
       [](DocumentBuilder& d) {
         d.In(Section::kHeader).Text("Head");
         d.In(Section::kBody).Text("Body");
       },
       {"header region end: \"Head\"", "body document end: \"Body\""}},
      {"a soft line end stays in the paragraph, a hard line end ends it",
       [](DocumentBuilder& d) {
         d.Text("a").SoftLineEnd().Text("b").LineEnd().Text("c").ParagraphEnd();
       },
       {"body break: \"a\" br \"b\"", "body break: \"c\""}},
      {"an indent tab sets the hanging indent of its paragraph",
       [](DocumentBuilder& d) {
         d.SetInitialRuler({.spacing = 240, .stops = {4}});
         d.Text("1.").IndentTab().Text("every").SoftLineEnd().Text("desk").ParagraphEnd();
         d.Text("next").ParagraphEnd();
       },
       {"body break indent 720 stops 576: \"1.every\" br \"desk\"",
        "body break stops 576: \"next\""}},
      {"tabs reach the stops",
       [](DocumentBuilder& d) {
         d.SetInitialRuler({.spacing = 240, .stops = {8, 16}});
         d.Text("ab").Tab().Text("c").Tab().Tab().ParagraphEnd();
       },
       {"body break stops 1152 2304: \"ab\" tab 2>8 stop 0 \"c\" tab 9>16 stop 1 "
        "tab 16>17 no stop"}},
      {"a ruler in mid-paragraph: the stops in force at its end",
       [](DocumentBuilder& d) {
         d.Text("x")
             .ChangeRuler({.spacing = 360, .stops = {10}})
             .Tab()
             .Text("y")
             .ParagraphEnd();
       },
       {"body break spacing 360 stops 1440: \"x\" tab 1>10 stop 0 \"y\""}},
      {"centred, attributes, fonts and the mark",
       [](DocumentBuilder& d) {
         d.In(Section::kFooter).Text("Page ").SpecialChar().ParagraphEnd();
         d.In(Section::kBody).Center().Text("t").ParagraphEnd();
         d.Toggle(owwrite::Attribute::kBold).Text("b").Toggle(owwrite::Attribute::kBold);
         d.Font(2).Text("f").ParagraphEnd();
       },
       {"footer break: \"Page \" mark", "body break centre: \"t\"",
        "body break: \"b\"{bold} \"f\"{font 2}"}},
  };
  for (const DocumentCase& c : cases) {
    DocumentBuilder builder;
    c.write(builder);
    const Decoded decoded = Decode(builder.Build());
    EXPECT_EQ(decoded.report.status, owhost::ReadStatus::kComplete) << c.name;
    EXPECT_EQ(decoded.recorder.paragraphs, c.expected) << c.name;
  }
}

// Every stop starts a new VwStreamRead call, which opens with the state
// announcements: the break pending across them settles at the next call's
// text, and their alignment (always left) is not taken, so the paragraphs
// are those of an uninterrupted run.
TEST(ModelOfDocuments, StoppingAtEveryBreakGivesTheSameParagraphs) {
  std::vector<std::pair<std::string, std::string>> documents;
  for (const owwrite::DocumentKind kind :
       {owwrite::DocumentKind::kProse, owwrite::DocumentKind::kTabs,
        owwrite::DocumentKind::kAttributes, owwrite::DocumentKind::kRulers}) {
    documents.emplace_back("generated " + std::to_string(static_cast<int>(kind)),
                           owwrite::GenerateDocument({.kind = kind, .size = 40000}));
  }
  // A centring lasts across line ends and past the paragraph after them,
  // until a centred line's own paragraph end: stops at those breaks must
  // neither end it early nor keep it too long.
  const std::pair<const char*, std::function<void(DocumentBuilder&)>> centred[] = {
      {"a centred paragraph",
       [](DocumentBuilder& d) {
         d.Center().Text("t").ParagraphEnd().Text("u").ParagraphEnd();
       }},
      {"a centred line end",
       [](DocumentBuilder& d) {
         d.Center().Text("t").LineEnd().Text("u").ParagraphEnd().Text("v").ParagraphEnd();
       }},
      {"a centred soft line end",
       [](DocumentBuilder& d) {
         d.Center()
             .Text("c")
             .SoftLineEnd()
             .Text("d")
             .ParagraphEnd()
             .Text("e")
             .ParagraphEnd();
       }},
      {"a centring ended by a centred paragraph",
       [](DocumentBuilder& d) {
         d.Center().Text("a").LineEnd().Text("b").ParagraphEnd();
         d.Center().Text("c").ParagraphEnd().Text("d").ParagraphEnd();
       }},
  };
  for (const auto& [name, write] : centred) {
    DocumentBuilder builder;
    builder.In(Section::kBody);
    write(builder);
    documents.emplace_back(name, builder.Build());
  }
  for (const auto& [name, doc] : documents) {
    const Decoded whole = Decode(doc);
    owhost::ConvertOptions stopping;
    stopping.session.stop = owhost::StopPolicy::EveryBreak();
    stopping.keep_checkpoints = false;
    const Decoded stopped = Decode(doc, stopping);
    ASSERT_EQ(stopped.report.status, owhost::ReadStatus::kComplete) << name;
    EXPECT_GE(stopped.report.read_calls, whole.recorder.paragraphs.size() / 2) << name;
    EXPECT_EQ(stopped.recorder.paragraphs, whole.recorder.paragraphs) << name;
  }
  // What the uninterrupted run gives for the line end, as the module
  // reports it: the centring goes on past the next paragraph end.
  EXPECT_EQ(
      Decode(documents[5].second).recorder.paragraphs,
      (std::vector<std::string>{"body break centre: \"t\"", "body break centre: \"u\"",
                                "body break centre: \"v\""}));
}

// A host that keeps the model's ResumeState beside each checkpoint and
// restores it into a fresh model gets the rest of the document: the region,
// a centring and italic or strikethrough in force carry over.
TEST(ModelOfDocuments, AResumedDecodeGivesTheRestOfTheDocument) {
  DocumentBuilder builder;
  builder.In(Section::kHeader).Text("Head").LineEnd().Text("line").ParagraphEnd();
  builder.In(Section::kFooter).Text("Foot").ParagraphEnd();
  builder.In(Section::kBody).Toggle(owwrite::Attribute::kItalic).Text("i").ParagraphEnd();
  builder.Toggle(owwrite::Attribute::kStrike).Text("s").ParagraphEnd();
  builder.Toggle(owwrite::Attribute::kItalic).Toggle(owwrite::Attribute::kStrike);
  builder.Center().Text("t").LineEnd().Text("u").ParagraphEnd().Text("v").ParagraphEnd();
  builder.Center().Text("w").ParagraphEnd().Text("x").ParagraphEnd();
  const std::string doc = builder.Build();
  const Decoded whole = Decode(doc);

  struct Point {
    owhost::Checkpoint checkpoint;
    owmodel::ResumeState state;
  };
  std::vector<Point> points;
  Recorder recorder;
  owmodel::DocumentModel model(recorder);
  owhost::MemoryIo memory(doc.data(), doc.size());
  owhost::Session session(
      TestModule(), memory.io(),
      {.read_buffer_kb = 0, .stop = owhost::StopPolicy::EveryBreak()});
  session.SetSink(&model);
  session.Open();
  session.DeclareSection();
  while (session.Read().status == owhost::ReadStatus::kStopped)
    points.push_back({session.Save(), model.resume_state()});
  ASSERT_EQ(points.size(), 7u);  // none in the footer or after a centred line
  EXPECT_EQ(points.front().state.region, Region::kHeader);
  EXPECT_EQ(points.back().state.region, Region::kBody);

  for (size_t k = 0; k < points.size(); ++k) {
    Recorder rest;
    owmodel::DocumentModel fresh(rest);
    owmodel::RestoreResumeState(fresh, points[k].state, points[k].checkpoint);
    owhost::MemoryIo io(doc.data(), doc.size());
    owhost::RenderFromCheckpoint(TestModule(), io.io(), points[k].checkpoint, fresh);
    fresh.Finish();
    // The paragraph open at the checkpoint starts there; the others are the
    // document's own.
    const std::vector<std::string>& all = whole.recorder.paragraphs;
    if (rest.paragraphs.empty()) {  // a stop after the last line end
      EXPECT_EQ(k, points.size() - 1);
      continue;
    }
    ASSERT_LE(rest.paragraphs.size(), all.size()) << k;
    EXPECT_TRUE(
        std::equal(rest.paragraphs.begin() + 1, rest.paragraphs.end(),
                   all.end() - static_cast<std::ptrdiff_t>(rest.paragraphs.size()) + 1))
        << "checkpoint " << k;
  }
}

TEST(ModelOfDocuments, FindsTheBlockWithoutABlockEnd) {
  struct Case {
    const char* name;
    std::function<void(DocumentBuilder&)> damage;
    std::optional<Region> unended;
    Region ended_in;  // the region decoding ended in
  } const cases[] = {
      {"every block ended", [](DocumentBuilder&) {}, std::nullopt, Region::kBody},
      {"the header", [](DocumentBuilder& d) { d.OmitEnd(Section::kHeader); },
       Region::kHeader, Region::kHeader},
      {"the footer", [](DocumentBuilder& d) { d.OmitEnd(Section::kFooter); },
       Region::kFooter, Region::kFooter},
      {"both: the header takes everything",
       [](DocumentBuilder& d) { d.OmitEnd(Section::kHeader).OmitEnd(Section::kFooter); },
       Region::kHeader, Region::kHeader},
      {"the header, cut in the footer's block",
       [](DocumentBuilder& d) { d.OmitEnd(Section::kHeader).CutAt(1200); },
       Region::kHeader, Region::kHeader},
      {"cut inside the header's own block",
       [](DocumentBuilder& d) { d.OmitEnd(Section::kHeader).CutAt(800); }, std::nullopt,
       Region::kHeader},
      {"the footer, cut in the body's block",
       [](DocumentBuilder& d) { d.OmitEnd(Section::kFooter).CutAt(1700); },
       Region::kFooter, Region::kFooter},
      {"cut inside the footer's own block",
       [](DocumentBuilder& d) { d.OmitEnd(Section::kFooter).CutAt(1300); }, std::nullopt,
       Region::kFooter},
      {"the body's final end", [](DocumentBuilder& d) { d.OmitEnd(Section::kBody); },
       std::nullopt, Region::kBody},
  };
  for (const Case& c : cases) {
    DocumentBuilder builder;
    builder.In(Section::kHeader).Text("Head").ParagraphEnd();
    builder.In(Section::kFooter).Text("Foot").ParagraphEnd();
    builder.In(Section::kBody).Text("Body").ParagraphEnd();
    c.damage(builder);
    const Decoded decoded = Decode(builder.Build());
    ASSERT_TRUE(decoded.recorder.end) << c.name;
    EXPECT_EQ(owmodel::UnendedBlock(*decoded.recorder.end, decoded.report.end_offset),
              c.unended)
        << c.name;
    ASSERT_FALSE(decoded.recorder.paragraphs.empty()) << c.name;
    EXPECT_EQ(decoded.recorder.end->region, c.ended_in) << c.name;
  }
}

}  // namespace
