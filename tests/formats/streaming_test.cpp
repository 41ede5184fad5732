// Text, HTML, JSON and Markdown are written as the document goes: the body
// leaves the renderer before the document ends, and the bytes are the same
// however the output falls across the renderer's buffer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// `count` paragraphs of `size` letters each, and the text they become.
struct Paragraphs {
  std::string script;
  std::string text;
};

Paragraphs Body(int count, std::size_t size) {
  Paragraphs body;
  for (int i = 0; i < count; ++i) {
    const std::string line(size, static_cast<char>('a' + i % 26));
    body.script += "Text " + line + "\nEmitBreak 1\n";
    body.text += line + '\n';
  }
  return body;
}

TEST(Streaming, BodyLeavesTheRendererBeforeTheDocumentEnds) {
  const Paragraphs body = Body(200, 1000);  // 200 KB, more than the buffer holds
  for (const Format format :
       {Format::kText, Format::kHtml, Format::kJson, Format::kMarkdown}) {
    std::ostringstream out;
    const auto renderer = MakeRenderer(format, {}, out);
    Play(InBody(body.script), renderer->sink());
    const std::size_t before_end = out.str().size();
    EXPECT_GT(before_end, std::size_t{64} << 10) << FormatName(format);
    Play("EmitBreak 2\n", renderer->sink());
    renderer->Finish();
    EXPECT_GT(out.str().size(), before_end) << FormatName(format);
    if (format == Format::kText) {
      EXPECT_EQ(out.str(), body.text);
    }
  }
}

TEST(Streaming, TextIsTheSameAcrossTheBufferBoundaries) {
  const std::string huge(200 * 1000, 'x');  // one paragraph larger than the buffer
  const Paragraphs many = Body(3000, 30);   // many that fill it unevenly
  struct Case {
    const char* name;
    std::string script;
    std::string expected;
  };
  const Case cases[] = {
      {"paragraph larger than the buffer",
       InBody("Text a\nEmitBreak 1\nText " + huge +
              "\nEmitBreak 1\nText b\nEmitBreak 2\n"),
       "a\n" + huge + "\nb\n"},
      {"many paragraphs with the footer kept to the end",
       std::string(kAnnouncements) + "BeginRegion 2685009920 1024 0\nText foot\n" +
           "EndRegion 2685009920 4294967295\n" + many.script + "EmitBreak 2\n",
       "=== body ===\n" + many.text + "=== footer ===\nfoot\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(Format::kText, c.script), c.expected) << c.name;
  }
}

// The module reports the first font and height before any text; when a
// document's calls report them later, the paragraphs before wait for them,
// since the page's defaults are the first ones reported.
TEST(Streaming, HtmlParagraphsWaitForTheFirstFontAndHeight) {
  RenderOptions fragment;
  fragment.html_fragment = true;
  const std::string p = "<p style=\"all:revert;margin:0\">";
  EXPECT_EQ(Render(Format::kHtml,
                   "Text a\nEmitBreak 1\nEmitFont 3\nEmitCharHeight 24\nText b\n"
                   "EmitBreak 2\n",
                   fragment),
            "<article class=\"ow-document\" style=\"all:revert;display:flex;"
            "flex-direction:column;white-space:pre-wrap;"
            "text-indent:0;text-align:start;font-family:'Courier New',Courier,monospace;"
            "font-size:12pt;line-height:12pt\">\n<header class=\"ow-header\" "
            "style=\"all:revert;display:flex;flex-direction:column;color:#333;"
            "border-bottom:1px solid "
            "#999;padding-bottom:.5em;margin-bottom:1em\">\n" +
                p + "<span data-font=\"0\">a</span></p>\n" + p +
                "b</p>\n</header>\n<section class=\"ow-body\" "
                "style=\"all:revert;display:flex;flex-direction:column\">\n"
                "</section>\n</article>\n");
}

}  // namespace
}  // namespace owrender::testing
