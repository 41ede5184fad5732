#include <gtest/gtest.h>

#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

RenderOptions Fragment() {
  RenderOptions options;
  options.html_fragment = true;
  return options;
}

constexpr const char* kPlain =
    "<p style=\"margin:0;white-space:pre-wrap;line-height:12pt\">";

struct HtmlCase {
  const char* name;
  std::string script;     // played after the opening announcements
  std::string paragraph;  // expected somewhere in the output
};

TEST(HtmlRenderer, WritesParagraphContentAndFormat) {
  const HtmlCase cases[] = {
      {"text is escaped", "Text a<b>&\"c\"\nEmitBreak 1\n",
       std::string(kPlain) + "a&lt;b&gt;&amp;&quot;c&quot;</p>"},
      {"attributes nest in table order and survive announcements",
       "EmitProperty 8 10 1 0\nText a\nEmitProperty 8 2 1 0\nText b\nEmitProperty 8 2 1 "
       "0\n"
       "EmitProperty 8 4 0 0\nText c\nEmitProperty 8 10 0 0\nEmitProperty 8 11 1 0\nText "
       "d\n"
       "EmitBreak 1\n",
       std::string(kPlain) + "<i>a</i><b><i>bc</i></b><b><s>d</s></b></p>"},
      {"soft line end and empty paragraph",
       "Text a\nEmitBreak 1\nEmitSpecialChar 4\nText b\nEmitBreak 1\nEmitBreak 1\n",
       std::string(kPlain) + "a<br>b</p>\n" + kPlain + "<br></p>"},
      {"centred paragraph takes the alignment in force at its end",
       "EmitProperty 12 3 0 0\nText t\nEmitBreak 1\nEmitProperty 12 1 0 0\nText "
       "n\nEmitBreak 1\n",
       "line-height:12pt;text-align:center\">t</p>\n" + std::string(kPlain) + "n</p>"},
      {"indent reported at a line end makes a hanging indent",
       "Text a\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       "line-height:12pt;padding-left:5ch;text-indent:-5ch\">a<br>b</p>"},
      {"line spacing", "EmitLineSpacing 3 360 0 0\nText a\nEmitBreak 1\n",
       "line-height:18pt\">a</p>"},
      {"tabs reach the next stop beyond the column, else one column",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 288\nEmitTabStop 1 0 1152\n"
       "EmitProperty 23 0 0 0\nText abc\nEmitSpecialChar 1\nText d\nEmitSpecialChar 1\n"
       "EmitSpecialChar 1\nEmitBreak 1\n",
       " data-tab-stops=\"288 1152\">abc<span class=\"ow-tab\" "
       "style=\"display:inline-block;width:5ch\"></span>d<span class=\"ow-tab\" "
       "style=\"display:inline-block;width:1ch\"></span><span class=\"ow-tab\" "
       "style=\"display:inline-block;width:1ch\"></span></p>"},
      {"other font and height", "EmitFont 2\nEmitCharHeight 30\nText x\nEmitBreak 1\n",
       "<span data-font=\"2\" style=\"font-size:15pt\">x</span></p>"},
      {"a line spacing below the text's height is raised to it",
       "EmitLineSpacing 3 120 0 0\nText a\nEmitBreak 1\n", "line-height:12pt\">a</p>"},
      {"... to the height of the paragraph's tallest text",
       "EmitLineSpacing 3 240 0 0\nText a\nEmitCharHeight 30\nText b\nEmitBreak 1\n",
       "line-height:15pt\">a<span style=\"font-size:15pt\">b</span></p>"},
      {"... and of an empty paragraph to the document's",
       "EmitLineSpacing 3 60 0 0\nEmitBreak 1\nEmitBreak 1\n",
       "line-height:12pt\"><br></p>"},
      {"an indent beyond the ruler stops at the column past its last stop",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 576\nEmitProperty 23 0 0 0\nText a\n"
       "EmitProperty 13 60624 0 0\nEmitBreak 1\nEmitSpecialChar 4\nEmitProperty 13 0 0 "
       "0\n"
       "Text b\nEmitBreak 1\n",
       "line-height:12pt;padding-left:5ch;text-indent:-5ch\" "
       "data-tab-stops=\"576\">a<br>b"},
      {"... and without stops at the widest a ruler holds",
       "Text a\nEmitProperty 13 60624 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       "line-height:12pt;padding-left:256ch;text-indent:-256ch\">a<br>b"},
  };
  for (const HtmlCase& c : cases) {
    const std::string html =
        Render(Format::kHtml, InBody(c.script) + "EmitBreak 2\n", Fragment());
    EXPECT_NE(html.find(c.paragraph), std::string::npos) << c.name << "\n" << html;
  }
}

TEST(HtmlRenderer, PageHasBlocksInReadingOrderAndFragmentOnlyTheDocument) {
  const std::string script = std::string(kAnnouncements) +
                             "Text H\nBeginRegion 0 1024 0\nText F\nEndRegion\nText B\n"
                             "EmitBreak 1\nEmitBreak 2\n";
  const std::string page = Render(Format::kHtml, script);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  const auto header = page.find("<header class=\"ow-header\"");
  const auto body = page.find("<section class=\"ow-body\">");
  const auto footer = page.find("<footer class=\"ow-footer\"");
  ASSERT_NE(header, std::string::npos);
  EXPECT_LT(header, body);
  EXPECT_LT(body, footer);
  EXPECT_NE(page.find("font-size:12pt"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");

  // The header's and footer's rules are their own, so a fragment keeps them.
  const std::string with_blocks = Render(Format::kHtml, script, Fragment());
  EXPECT_NE(
      with_blocks.find("<header class=\"ow-header\" style=\"color:#333;border-bottom:"
                       "1px solid #999;padding-bottom:.5em;margin-bottom:1em\">"),
      std::string::npos);
  EXPECT_NE(
      with_blocks.find("<footer class=\"ow-footer\" style=\"color:#333;border-top:1px "
                       "solid #999;padding-top:.5em;margin-top:1em\">"),
      std::string::npos);
  EXPECT_EQ(page.find(".ow-header"), std::string::npos);

  RenderOptions options = Fragment();
  options.header_footer = false;
  const std::string fragment = Render(Format::kHtml, script, options);
  EXPECT_EQ(fragment.rfind("<article class=\"ow-document\"", 0), 0u);
  EXPECT_EQ(fragment.find("<header"), std::string::npos);
  EXPECT_EQ(fragment.find("<footer"), std::string::npos);
  EXPECT_EQ(fragment.substr(fragment.size() - 11), "</article>\n");
}

}  // namespace
}  // namespace owrender::testing
