#include <gtest/gtest.h>

#include <string>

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
