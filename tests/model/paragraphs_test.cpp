// The model as a sink of the kit's events, fed scripts of routine calls:
// what ends a paragraph, where its format and indent come from, the column
// of every piece and the stop each tab reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "event_script.h"
#include "paragraph_description.h"

namespace {

using owmodel::ModelOptions;
using owmodel_test::Recorder;
using owrender::testing::kAnnouncements;
using owrender::testing::kEmptyBlocks;

// Part of a script; `announced` parts are played between the kit's marks of
// a call's opening announcements.
struct Step {
  std::string script;
  bool announced = false;
};

// All steps play into one model, so a break left pending by one step is settled by a later one, as
// happens between two read calls.
Recorder Model(const std::vector<Step>& steps, const ModelOptions& options = {}) {
  Recorder recorder;
  owmodel::DocumentModel model(recorder, options);
  for (const Step& step : steps) {
    // Events inside this pair restate the state and do not count as text events. After "Text a"
    // and a break, marked announcements leave the break pending, and a following EmitSpecialChar 4
    // still makes it a soft line end; the same events unmarked end the paragraph at "a".
    if (step.announced) model.OnAnnouncementsBegin();
    owrender::testing::Play(step.script, model);
    if (step.announced) model.OnAnnouncementsEnd();
  }
  // Closes a script that has no document end of its own: "Text a" alone still has to reach
  // OnDocumentEnd, which the DocumentFacts test relies on. It must run before the recorder is
  // returned.
  model.Finish();
  return recorder;
}

// A document's first call: its announcements, empty header and footer, and
// then `script` in the body.
std::vector<Step> InBody(const std::string& script) {
  // Only the announcements are marked. The script goes into the unmarked step, so a font or
  // property in it is an event of the text and can settle a break.
  return {{std::string(kAnnouncements), true}, {std::string(kEmptyBlocks) + script}};
}

// The options come last and have a default, so a case that runs the model as it is by default
// leaves them out.
struct ParagraphCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
  ModelOptions options = {};
};

// EmitBreak 1 does not decide by itself what a line end is; the next unmarked event does.
// EmitSpecialChar 4 makes it a soft line end, shown as "br". Another event, even a font change,
// ends the paragraph, and an EmitSpecialChar 4 after that opens the next paragraph with "br". The
// indent counts as it stands at the break: 720 set before it and reset to 0 after the soft line
// end still gives "indent 720", while 720 withdrawn before the break leaves no trace.
TEST(Paragraphs, AreAssembledFromTheEvents) {
  // A ruler of two stops, opened by property 21 and closed by 23. At 144 twips to a column the
  // stops lie in columns 2 and 8, which the tab numbers expected below rest on.
  const std::string stops =
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 288\nEmitTabStop 1 0 1152\n"
      "EmitProperty 23 0 0 0\n";
  // Tabs are traced by column. With stops in columns 2 and 8, "abc" ends in column 3, so the tab
  // passes over stop 0 and reaches 8 by stop 1; "d" brings the column to 9, where no stop lies
  // beyond, so the next tab moves one column to 10. After a soft line end the column restarts at
  // the indent: 720 twips is column 5, hence "tab 5>8". Stops are tried in ruler order, not by
  // distance: with columns 8 and 4, a tab from column 1 goes to 8.
  const ParagraphCase cases[] = {
      {"paragraph ends, a soft line end after its break, an empty paragraph",
       InBody("Text a\nEmitBreak 1\nEmitSpecialChar 4\nText b\nEmitBreak 1\nEmitBreak 1\n"
              "Text c\nEmitBreak 2\n"),
       {"body break: \"a\" br \"b\"", "body break:", "body document end: \"c\""}},
      {"a break settles at the next event, whatever it is",
       InBody(
           "Text a\nEmitBreak 1\nEmitFont 2\nEmitSpecialChar 4\nText b\nEmitBreak 2\n"),
       {"body break: \"a\"", "body document end: br \"b\"{font 2}"}},
      {"the next call's announcements settle no break",
       {{std::string(kAnnouncements), true},
        {std::string(kEmptyBlocks) + "Text a\nEmitBreak 1\n"},
        {std::string(kAnnouncements), true},
        {"EmitSpecialChar 4\nText b\nEmitBreak 2\n"}},
       {"body document end: \"a\" br \"b\""}},
      {"the same events unmarked are events of the text",
       {{std::string(kAnnouncements) + std::string(kEmptyBlocks) +
         "Text a\nEmitBreak 1\n" + std::string(kAnnouncements) +
         "EmitSpecialChar 4\nText b\nEmitBreak 2\n"}},
       {"body break: \"a\"", "body document end: br \"b\""}},
      {"regions, and a paragraph that ends with its region",
       {{std::string(kAnnouncements), true},
        {"Text H\nBeginRegion 0 1024 0\nText F\nEmitBreak 1\nEndRegion\nText B\n"
         "EmitBreak 1\nEmitBreak 2\n"}},
       {"header region end: \"H\"", "footer break: \"F\"", "body break: \"B\""}},
      {"a region or document end with nothing open adds no paragraph",
       {{std::string(kAnnouncements), true},
        {"Text a\nEmitBreak 1\nBeginRegion 0 1024 0\nEndRegion\nEmitBreak 2\n"}},
       {"header break: \"a\""}},
      {"the indent at a line end is the paragraph's, and ends with it",
       InBody("Text a\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
              "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\nText c\nEmitBreak 2\n"),
       {"body break indent 720: \"a\" br \"b\"", "body document end: \"c\""}},
      {"the last non-zero indent at its line ends; one withdrawn before its break counts "
       "for nothing",
       InBody("Text a\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
              "EmitProperty 13 0 0 0\nText b\nEmitProperty 13 1440 0 0\nEmitBreak 1\n"
              "EmitSpecialChar 4\nEmitProperty 13 0 0 0\nText c\nEmitBreak 1\n"
              "EmitProperty 13 720 0 0\nEmitProperty 13 0 0 0\nText d\nEmitBreak 2\n"),
       {"body break indent 1440: \"a\" br \"b\" br \"c\"", "body document end: \"d\""}},
      {"alignment, spacing and ruler in force at the paragraph's end",
       InBody("EmitProperty 12 3 0 0\nText t\nEmitBreak 1\nEmitProperty 12 1 0 0\n"
              "EmitLineSpacing 3 360 0 0\nText n\n" +
              stops + "EmitBreak 2\n"),
       {"body break centre: \"t\"",
        "body document end spacing 360 stops 288 1152: \"n\""}},
      {"tabs reach the first stop beyond the column, else one column on",
       InBody(
           stops +
           "Text abc\nEmitSpecialChar 1\nText d\nEmitSpecialChar 1\nEmitSpecialChar 1\n"
           "EmitBreak 2\n"),
       {"body document end stops 288 1152: \"abc\" tab 3>8 stop 1 \"d\" tab 9>10 no stop "
        "tab 10>11 no stop"}},
      {"a ruler out of order: the first stop in its order beyond the column",
       InBody("EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\nEmitTabStop 1 0 576\n"
              "EmitProperty 23 0 0 0\nText a\nEmitSpecialChar 1\nEmitSpecialChar 1\n"
              "EmitBreak 2\n"),
       {"body document end stops 1152 576: \"a\" tab 1>8 stop 0 tab 8>9 no stop"}},
      {"a soft line end brings the column back to the indent",
       InBody(stops + "Text ab\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
                      "EmitProperty 13 0 0 0\nEmitSpecialChar 1\nText x\nEmitBreak 2\n"),
       {"body document end indent 720 stops 288 1152: \"ab\" br tab 5>8 stop 1 \"x\""}},
      {"each line's tabs search the ruler from its first stop",
       InBody(stops + "Text a\nEmitSpecialChar 1\nEmitSpecialChar 1\nEmitBreak 1\n"
                      "EmitSpecialChar 4\nEmitSpecialChar 1\nText x\nEmitBreak 2\n"),
       {"body document end stops 288 1152: \"a\" tab 1>2 stop 0 tab 2>8 stop 1 br "
        "tab 0>2 stop 0 \"x\""}},
      {"the special mark: a piece one column wide in the style in force",
       InBody("EmitProperty 21 0 0 0\nEmitTabStop 1 0 1008\nEmitProperty 23 0 0 0\n"
              "Text Page\nEmitProperty 8 2 1 0\nEmitSpecialChar 6\nText s\n"
              "EmitSpecialChar 1\nEmitBreak 2\n"),
       {"body document end stops 1008: \"Page\" mark{bold} \"s\"{bold} tab 6>7 stop 0"}},
      {"runs split where the style changes and continue where it comes back",
       InBody(
           "EmitProperty 8 10 1 0\nText a\nEmitProperty 8 2 1 0\nText b\n"
           "EmitProperty 8 2 1 0\nEmitProperty 8 4 0 0\nText c\nEmitProperty 8 10 0 0\n"
           "EmitProperty 8 11 1 0\nText d\nEmitFont 2\nEmitFont 1\nText e\n"
           "EmitCharHeight 30\nText f\nEmitBreak 2\n"),
       {"body document end: \"a\"{italic} \"bc\"{bold,italic} \"de\"{bold,strikethrough} "
        "\"f\"{bold,strikethrough,height 30}"}},
      {"with run styles ignored, a run keeps the style it started in",
       InBody("Text a\nEmitProperty 8 2 1 0\nText b\nEmitSpecialChar 1\nText "
              "c\nEmitBreak 2\n"),
       {"body document end: \"ab\" tab 2>3 no stop \"c\"{bold}"},
       {.run_styles = owmodel::RunStyles::kIgnored}},
      {"the run after a tab, mark or soft line end is never handed over empty",
       InBody(
           "Text a\nEmitSpecialChar 1\nEmitProperty 8 2 1 0\nText b\nEmitSpecialChar 6\n"
           "EmitSpecialChar 1\nEmitProperty 8 2 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
           "EmitFont 2\nEmitSpecialChar 1\nEmitBreak 1\nEmitSpecialChar 6\nEmitBreak "
           "2\n"),
       {"body break: \"a\" tab 1>2 no stop \"b\"{bold} mark{bold} tab 4>5 no stop br "
        "tab 0>1 no stop",
        "body document end: mark{font 2}"}},
      {"plain text content: every piece's bytes in text runs of the styles kept",
       InBody(
           "Text a\nEmitSpecialChar 1\nEmitProperty 8 2 1 0\nText b\nEmitSpecialChar 6\n"
           "EmitBreak 1\nEmitSpecialChar 4\nEmitSpecialChar 1\nText c\nEmitBreak 2\n"),
       {"body document end: \"a\t\" \"b\u00a0\n\tc\"{bold}"},
       {.content = owmodel::Content::kPlainText}},
      {"code page: control glyphs, dropped codes; columns count characters",
       InBody("EmitChar 130\nEmitChar 17\nEmitChar 0\nEmitChar 65535\nEmitSpecialChar 6\n"
              "EmitSpecialChar 1\nEmitBreak 2\n"),
       {"body document end: \"\u00e9\u25c4\" mark tab 3>4 no stop"}},
      {"latin1 drops control codes",
       InBody("EmitChar 233\nEmitChar 17\nEmitChar 150\nEmitBreak 2\n"),
       {"body document end: \"\u00e9\""},
       {.encoding = owcodepage::Encoding::kLatin1}},
      {"raw codes: one byte each, the mark without text; columns count bytes",
       InBody("EmitChar 130\nEmitChar 17\nEmitChar 65535\nEmitSpecialChar 6\n"
              "EmitSpecialChar 1\nEmitBreak 2\n"),
       {"body document end: \"\x82\x11\" mark tab 3>4 no stop"},
       {.raw_codes = true}},
      {"data that ends early: the open paragraph ends with the document",
       InBody("Text kept\nEmitChar 65535\nAbortRead 9\n"),
       {"body document end: \"kept\""}},
  };
  for (const ParagraphCase& c : cases) {
    // Comparing the whole lists also catches a paragraph too many or too few, not just a wrong
    // description.
    EXPECT_EQ(Model(c.steps, c.options).paragraphs, c.expected) << c.name;
  }
}

// Every length up to three words, with characters of one, two and three
// bytes at every place.
TEST(Paragraphs, CodePointsCountsTheCharactersOfTextOfEveryLength) {
  // One, two and three bytes long in UTF-8, so a count of bytes would soon differ from the count
  // of characters.
  const std::string characters[] = {"a", "\u00e9", "\u20ac"};
  // One rotation alone skips some byte lengths: starting with "a" gives 0, 1, 3, 6, 7, 9 and so
  // on. Starting with the two-byte character gives 0, 2, 5, 6, 8, and with the three-byte one 0,
  // 3, 4, 6, 9. Together they meet each length from 0 to 24.
  for (std::size_t shift = 0; shift < 3; ++shift) {
    std::string text;
    uint32_t count = 0;
    while (text.size() <= 24) {
      // The check comes before the append, so the empty string is tested first, with a count of 0.
      EXPECT_EQ(owmodel::CodePoints(text), count) << text.size() << " bytes";
      text += characters[(count + shift) % 3];
      ++count;
    }
  }
}

// A host that needs no tab targets gets the same pieces with default ones.
TEST(Paragraphs, TabTargetsMayBeLeftOut) {
  struct Pieces : owmodel::ParagraphSink {
    void OnParagraph(owmodel::Paragraph& paragraph,
                     const owmodel::DocumentFacts&) override {
      // Both walks run over the same paragraph, one after the other, so a difference between the
      // lists can come only from the TabTargets argument.
      for (const auto targets : {owmodel::Paragraph::TabTargets::kFound,
                                 owmodel::Paragraph::TabTargets::kLeftOut}) {
        auto& list = targets == owmodel::Paragraph::TabTargets::kFound ? found : left_out;
        paragraph.ForEachRun(
            [&list](const owmodel::Piece& piece) { list.push_back(piece); }, targets);
      }
    }
    std::vector<owmodel::Piece> found, left_out;
  } pieces;
  owmodel::DocumentModel model(pieces);
  owrender::testing::Play(std::string(kEmptyBlocks) +
                              "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\n"
                              "EmitProperty 23 0 0 0\nText ab\nEmitSpecialChar 1\n"
                              "EmitSpecialChar 6\nText c\nEmitBreak 2\n",
                          model);
  model.Finish();
  // "ab", the tab, and one run holding the mark and "c": ForEachRun joins a mark to the text
  // beside it, where ForEachPiece reports it apart. The sizes are asserted because the lines below
  // index into both lists.
  ASSERT_EQ(pieces.found.size(), 3u);
  ASSERT_EQ(pieces.left_out.size(), 3u);
  // The values are the starting column 2, stop index 0, the column reached, 8, and the stop's
  // position in twips, 1152 = 8 * 144.
  EXPECT_EQ(pieces.found[1].tab, (owmodel::TabTarget{2, 0, 8, 1152}));
  EXPECT_EQ(pieces.left_out[1].tab, owmodel::TabTarget{});
  // The tab targets are left out of this comparison, since they are meant to differ.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pieces.left_out[i].kind, pieces.found[i].kind);
    EXPECT_EQ(pieces.left_out[i].text, pieces.found[i].text);
    EXPECT_EQ(pieces.left_out[i].style, pieces.found[i].style);
  }
}

// On the stops a tab can reach, the nearest stop beyond a column (what a
// word processor takes) is the one the whole ruler sends the tab to, from
// every column, on rulers in order, wrapped past 256 columns, and with two
// stops in one column.
TEST(Paragraphs, ReachableStopsSendEveryTabWhereTheRulerDoes) {
  // In the third ruler the stop at 576 can't be reached: from columns 0 to 9 the stop at 1440
  // comes first in ruler order, and from column 10 on, column 4 lies behind. ForEachReachableStop
  // has to drop it, or the nearest stop from column 0 would be 576 while the ruler sends the tab
  // to 1440. In the last ruler 4320 hides 1440 and 2880 in the same way.
  const std::vector<std::vector<uint32_t>> rulers = {
      {},
      {1440, 2880, 4320},
      {1440, 2880, 576, 6336},    // columns 10, 20, 4, 44
      {1440, 1500, 2880, 1440},   // 10, 10 (the same column in other twips), 20, 10
      {4320, 1440, 2880, 5760}};  // a first stop beyond the next two
  for (const std::vector<uint32_t>& ruler : rulers) {
    std::vector<uint32_t> reachable;
    owmodel::ParagraphFormat::ForEachReachableStop(
        ruler, [&reachable](uint32_t stop) { reachable.push_back(stop); });
    // The farthest stop is in column 44 (6336 / 144), so the range runs past the end of every
    // ruler and also covers tabs that find no stop.
    for (uint32_t column = 0; column < 60; ++column) {
      const owmodel::TabTarget target = owmodel::ParagraphFormat::TabFrom(ruler, column);
      // Serves as "none found" and as the starting value for std::min, which works only while
      // kNoStop is greater than any stop position.
      uint32_t nearest = owmodel::TabTarget::kNoStop;
      for (const uint32_t stop : reachable) {
        // The comparison is in whole columns and strict: 1440 and 1500 both fall in column 10, and
        // from column 10 neither of them lies beyond.
        if (stop / OW_TWIPS_PER_COLUMN > column) nearest = std::min(nearest, stop);
      }
      // The target is compared by its position in twips, since its stop index refers to the full
      // ruler and not to the reachable list. Without a stop, kNoStop stands on both sides.
      EXPECT_EQ(
          target.stop == owmodel::TabTarget::kNoStop ? target.stop : target.position,
          nearest)
          << "ruler of " << ruler.size() << " stops, column " << column;
    }
  }
}

// A host that tells fewer styles apart gets the runs its test joins, in
// the first one's style, with the columns of the tabs after them unchanged.
TEST(Paragraphs, RunsMayJoinWhereTheHostsTestHolds) {
  struct Runs : owmodel::ParagraphSink {
    void OnParagraph(owmodel::Paragraph& paragraph,
                     const owmodel::DocumentFacts&) override {
      paragraph.ForEachRunWhere(
          [](const owmodel::RunStyle& a, const owmodel::RunStyle& b) {
            // Font and height are ignored here, so the change to font 3 between "ab" and "c" does
            // not split the run.
            return a.attributes == b.attributes;
          },
          [this](const owmodel::Piece& piece) { pieces.push_back(piece); });
    }
    std::vector<owmodel::Piece> pieces;
  } runs;
  owmodel::DocumentModel model(runs);
  owrender::testing::Play(
      std::string(kEmptyBlocks) +
          "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\n"
          "EmitProperty 23 0 0 0\nText ab\nEmitFont 3\nText c\n"
          "EmitSpecialChar 6\nEmitSpecialChar 1\nText d\nEmitBreak 2\n",
      model);
  model.Finish();
  // The joined run, the tab and "d". The tab separates the runs even where the test would hold for
  // the text on both sides.
  ASSERT_EQ(runs.pieces.size(), 3u);
  EXPECT_EQ(runs.pieces[0].kind, owmodel::PieceKind::kText);
  EXPECT_EQ(runs.pieces[0].text, "abc\u00a0");
  EXPECT_EQ(runs.pieces[1].kind, owmodel::PieceKind::kTab);
  // Starts in column 4: two for "ab", one for "c" and one for the mark. The mark counts as one
  // column although its no-break space takes two bytes.
  EXPECT_EQ(runs.pieces[1].tab, (owmodel::TabTarget{4, 0, 8, 1152}));
  EXPECT_EQ(runs.pieces[2].text, "d");
  // The first run keeps the font in force when "ab" began, while "d" starts a run of its own after
  // the tab and so carries font 3.
  EXPECT_NE(runs.pieces[2].style.font, runs.pieces[0].style.font);
}

// A tab becomes "\t", a soft line end "\n" and the mark a no-break space. The first break is
// followed by EmitSpecialChar 4, so a single paragraph, and a single text, is expected.
TEST(Paragraphs, PlainTextHoldsEveryPieceInOrder) {
  const Recorder recorder =
      Model(InBody("Text a\nEmitSpecialChar 1\nText b\nEmitBreak 1\nEmitSpecialChar "
                   "4\nEmitSpecialChar 6\n"
                   "EmitBreak 2\n"));
  EXPECT_EQ(recorder.texts, std::vector<std::string>{"a\tb\n\u00a0"});
}

// The first font and height reported are kept: in the first case the announcements give font 1,
// and the later EmitFont 3 does not replace it. Without announcements the first report may come
// after text, and with no report the values stay empty. Only the script with EmitBreak 2 counts as
// complete; one cut by AbortRead or simply running out does not. The region is the one the script
// stopped in, which is the header until a region event moves it on.
TEST(DocumentFacts, FirstStyleRegionAndCompleteness) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    owmodel::DocumentFacts expected;
  } const cases[] = {
      {"complete, ended in the body",
       InBody("EmitFont 3\nText a\nEmitBreak 2\n"),
       {1, 24, true, owmodel::Region::kBody}},
      {"cut in the footer",
       {{std::string(kAnnouncements), true},
        {"BeginRegion 0 1024 0\nText a\nAbortRead 9\n"}},
       {1, 24, false, owmodel::Region::kFooter}},
      {"font and height first reported late",
       {{"Text a\nEmitCharHeight 30\nEmitFont 2\n"}},
       {2, 30, false, owmodel::Region::kHeader}},
      {"none reported",
       {{"Text a\n"}},
       {std::nullopt, std::nullopt, false, owmodel::Region::kHeader}},
  };
  for (const Case& c : cases) {
    const Recorder recorder = Model(c.steps);
    // Asserted because the checks below read through the optional, which is set only when
    // OnDocumentEnd has been called.
    ASSERT_TRUE(recorder.end) << c.name;
    EXPECT_EQ(recorder.end->first_font, c.expected.first_font) << c.name;
    EXPECT_EQ(recorder.end->first_char_height, c.expected.first_char_height) << c.name;
    EXPECT_EQ(recorder.end->complete, c.expected.complete) << c.name;
    EXPECT_EQ(recorder.end->region, c.expected.region) << c.name;
  }
}

// A sink that takes every paragraph away: the model goes on with a fresh one.
TEST(Paragraphs, ASinkMayMoveEachParagraphAway) {
  struct Taker : owmodel::ParagraphSink {
    void OnParagraph(owmodel::Paragraph& paragraph,
                     const owmodel::DocumentFacts&) override {
      // Leaves the model's paragraph moved from, so the next one must not depend on what it still
      // holds. The kept paragraphs are read after Finish and must own their content.
      kept.push_back(std::move(paragraph));
    }
    std::vector<owmodel::Paragraph> kept;
  } taker;
  owmodel::DocumentModel model(taker);
  owrender::testing::Play(std::string(kEmptyBlocks) +
                              "Text first\nEmitBreak 1\nText second\nEmitSpecialChar 1\n"
                              "EmitBreak 1\nText third\nEmitBreak 2\n",
                          model);
  model.Finish();
  ASSERT_EQ(taker.kept.size(), 3u);
  EXPECT_EQ(taker.kept[0].PlainText(), "first");
  EXPECT_EQ(taker.kept[1].PlainText(), "second\t");
  EXPECT_EQ(taker.kept[2].PlainText(), "third");
  // Copies the paragraph with a tab in it, so text, pieces and tab target must all survive the
  // copy for the descriptions to agree.
  const owmodel::Paragraph copy = taker.kept[1];
  EXPECT_EQ(owmodel_test::Describe(copy), owmodel_test::Describe(taker.kept[1]));
}

}  // namespace
