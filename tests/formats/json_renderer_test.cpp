#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

TEST(JsonRenderer, WritesTheDocumentModel) {
  const std::string script =
      std::string(kAnnouncements) +
      "Text H\nEmitBreak 1\nBeginRegion 0 1024 0\nEndRegion\n"
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\nEmitProperty 23 0 0 0\n"
      "EmitProperty 12 3 0 0\nEmitProperty 8 2 1 0\nText \"q\"\\\nEmitProperty 8 2 0 0\n"
      "EmitSpecialChar 1\nEmitFont 2\nText x\nEmitBreak 1\nEmitSpecialChar 4\nEmitBreak "
      "1\n"
      "EmitBreak 2\n";
  EXPECT_EQ(Render(Format::kJson, script), R"({
  "model": "owconvert-document",
  "version": 2,
  "regions": {
    "header": [
      {"alignment": "left", "indent": 0, "lineSpacing": 240, "tabStops": [],
       "content": [
         {"type": "text", "text": "H", "attributes": [], "font": 1, "charHeight": 24}
       ]}
    ],
    "body": [
      {"alignment": "center", "indent": 0, "lineSpacing": 240, "tabStops": [1152],
       "content": [
         {"type": "text", "text": "\"q\"\\", "attributes": ["bold"], "font": 1, "charHeight": 24},
         {"type": "tab"},
         {"type": "text", "text": "x", "attributes": [], "font": 2, "charHeight": 24},
         {"type": "lineBreak"}
       ]}
    ],
    "footer": []
  },
  "defaults": {"font": 1, "charHeight": 24},
  "fonts": [1, 2],
  "complete": true
}
)");
}

// The footer, which the document holds before the body, is written after
// it, as the page shows it; strings of any length are escaped.
TEST(JsonRenderer, WritesTheFooterAfterTheBodyAndEscapesStringsOfAnyLength) {
  const std::string script = std::string(kAnnouncements) +
                             "BeginRegion 0 1024 0\nText \"\nEmitBreak 1\nEndRegion\n"
                             "Text abcdefgh\"ij\\\nEmitBreak 1\nEmitBreak 2\n";
  const std::string json = Render(Format::kJson, script);
  const std::size_t body = json.find("\"body\": [");
  const std::size_t footer = json.find("\"footer\": [");
  ASSERT_NE(body, std::string::npos) << json;
  EXPECT_LT(body, footer) << json;
  EXPECT_NE(json.find("\"text\": \"abcdefgh\\\"ij\\\\\"", body), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"text\": \"\\\"\"", footer), std::string::npos) << json;
  EXPECT_NE(json.find("\"header\": [],\n"), std::string::npos) << json;
}

// Runs are looked at and copied a word at a time, in paths by length: a
// quote or a backslash is escaped wherever it stands, at every length across
// those paths' bounds, and text with neither is copied whole.
TEST(JsonRenderer, EscapesAQuoteOrBackslashAnywhereInARunOfAnyLength) {
  for (std::size_t size = 1; size <= 70; ++size) {
    for (const char special : {'"', '\\'}) {
      std::string script;
      std::vector<std::string> expected;
      for (std::size_t at = 0; at <= size; ++at) {
        // The last paragraph holds plain text.
        std::string text(size, 'a');
        if (at < size) text[at] = special;
        script += "Text " + text + "\nEmitBreak 1\n";
        std::string escaped = text;
        if (at < size) escaped.insert(at, 1, '\\');
        expected.push_back("{\"type\": \"text\", \"text\": \"" + escaped + "\", ");
      }
      const std::string json = Render(Format::kJson, InBody(script + "EmitBreak 2\n"));
      std::size_t from = 0;
      for (const std::string& run : expected) {
        from = json.find(run, from);
        ASSERT_NE(from, std::string::npos) << "size " << size << ": " << run << "\n"
                                           << json;
      }
    }
  }
}

// A run's attributes, font and height are its own, however they change from
// one run to the next; a paragraph's alignment and indent are its own under a
// ruler that holds, and a ruler's line spacing counts as much as its stops.
TEST(JsonRenderer, WritesEachRunsStyleAndEachParagraphsFormat) {
  const std::string script = InBody(
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 576\nEmitProperty 23 0 0 0\n"
      "EmitProperty 12 3 0 0\nEmitProperty 13 720 0 0\n"
      "Text a\nEmitProperty 8 2 1 0\nText b\nEmitProperty 8 10 1 0\nText c\n"
      "EmitProperty 8 2 0 0\nEmitProperty 8 10 0 0\nEmitFont 300\nText d\n"
      "EmitCharHeight 200\nText e\nEmitFont 1\nText f\nEmitCharHeight 24\nText g\n"
      "EmitBreak 1\nEmitProperty 12 1 0 0\nEmitProperty 13 0 0 0\nText h\nEmitBreak 1\n"
      "EmitLineSpacing 3 480 0 0\nText i\nEmitBreak 1\nEmitBreak 2\n");
  const std::string json = Render(Format::kJson, script);
  const std::string_view expected[] = {
      R"({"alignment": "center", "indent": 720, "lineSpacing": 240, "tabStops": [576],)",
      R"({"type": "text", "text": "a", "attributes": [], "font": 1, "charHeight": 24},)",
      R"({"type": "text", "text": "b", "attributes": ["bold"], "font": 1, "charHeight": 24},)",
      R"({"type": "text", "text": "c", "attributes": ["bold", "italic"], "font": 1, "charHeight": 24},)",
      R"({"type": "text", "text": "d", "attributes": [], "font": 300, "charHeight": 24},)",
      R"({"type": "text", "text": "e", "attributes": [], "font": 300, "charHeight": 200},)",
      R"({"type": "text", "text": "f", "attributes": [], "font": 1, "charHeight": 200},)",
      R"({"type": "text", "text": "g", "attributes": [], "font": 1, "charHeight": 24})",
      R"({"alignment": "left", "indent": 0, "lineSpacing": 240, "tabStops": [576],)",
      R"({"alignment": "left", "indent": 0, "lineSpacing": 480, "tabStops": [576],)",
      R"("fonts": [1, 300],)",
  };
  std::size_t from = 0;
  for (const std::string_view part : expected) {
    from = json.find(part, from);
    ASSERT_NE(from, std::string::npos) << part << "\n" << json;
  }
}

// A paragraph's fields are written whole however long its ruler is, here
// longer than the output's buffer.
TEST(JsonRenderer, WritesARulerOfAnyLength) {
  constexpr int kStops = 10000;
  std::string script = "EmitProperty 21 0 0 0\n";
  std::string stops;
  for (int stop = 1; stop <= kStops; ++stop) {
    script += "EmitTabStop 1 0 " + std::to_string(100000 + stop) + "\n";
    stops += (stop > 1 ? ", " : "") + std::to_string(100000 + stop);
  }
  script += "EmitProperty 23 0 0 0\nText a\nEmitBreak 1\nEmitBreak 2\n";
  const std::string json = Render(Format::kJson, InBody(script));
  EXPECT_NE(
      json.find(
          "\"lineSpacing\": 240, \"tabStops\": [" + stops +
          "],\n       \"content\": [\n         {\"type\": \"text\", \"text\": \"a\""),
      std::string::npos);
}

TEST(JsonRenderer, WritesEveryRegionOfADocumentWithoutText) {
  EXPECT_EQ(Render(Format::kJson, InBody("EmitBreak 2\n")), R"({
  "model": "owconvert-document",
  "version": 2,
  "regions": {
    "header": [],
    "body": [],
    "footer": []
  },
  "defaults": {"font": 1, "charHeight": 24},
  "fonts": [],
  "complete": true
}
)");
}

TEST(JsonRenderer, MarksACutDocumentIncomplete) {
  const std::string json =
      Render(Format::kJson, InBody("Text a\nEmitChar 65535\nAbortRead 9\n"));
  EXPECT_NE(json.find("\"complete\": false"), std::string::npos);
  EXPECT_NE(json.find("\"text\": \"a\""), std::string::npos);
}

}  // namespace
}  // namespace owrender::testing
