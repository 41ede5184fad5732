// Renders a sample page and loads it in headless Chromium: the DOM the
// browser builds must keep the structure we wrote, and a probe script checks
// the layout (tab spacers end on their stops, centring, hanging indent).
// Skipped when no Chromium is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {
namespace fs = std::filesystem;

std::string FindChromium() {
  if (const char* chosen = std::getenv("OW_CHROMIUM"); chosen != nullptr && *chosen) {
    return chosen;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin";
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
      start = end + 1;
    }
  }
  return {};
}

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk;
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
    output.append(chunk.data(), n);
  }
  pclose(pipe);
  return output;
}

// Measures the layout of the document element: the column each tab's text
// goes on at (of the characters after '|' in the source, which the script
// marks), centring, lines that must not print over each other, the
// hanging indent, and every paragraph's box relative to the document's
// content box. Reports it in an attribute of <body>, which --dump-dom shows.
constexpr const char* kLayoutProbe = R"(<script>
const doc = document.querySelector('.ow-document');
const meter = document.createElement('span');
meter.textContent = '0000000000';
doc.querySelector('p').appendChild(meter);  // in a line, as the text is
const ch = meter.getBoundingClientRect().width / 10;
meter.remove();
const style = getComputedStyle(doc);
const origin = doc.getBoundingClientRect();
const left0 = origin.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft);
const top0 = origin.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop);
const box = node => {
  const range = document.createRange();
  range.selectNodeContents(node);
  return range.getBoundingClientRect();
};
// The column of the first character of `text` in paragraph p.
const column = (p, text) => {
  const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
  for (let node; (node = walker.nextNode());) {
    const at = node.data.indexOf(text);
    if (at < 0) continue;
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, at + 1);
    return Math.round((range.getBoundingClientRect().left - p.getBoundingClientRect().left) / ch);
  }
  return -1;
};
const report = [];
for (const p of doc.querySelectorAll('p')) {
  if (p.textContent.startsWith('ab')) report.push('tabs:' + column(p, 'cd') + ',' + column(p, 'e'));
  if (getComputedStyle(p).textAlign === 'center') report.push('centred:' + p.textContent);
  // A line spacing below the text's height must not print lines over each
  // other: the second line starts at least a font height below the first.
  if (p.textContent.startsWith('tight')) {
    const [first, second] = [...p.childNodes].filter(n => n.nodeType === Node.TEXT_NODE);
    const height = parseFloat(getComputedStyle(p).fontSize);
    report.push('tight:' + (box(second).top - box(first).top >= height ? 'apart' : 'overlapping'));
  }
}
const hanging = [...doc.querySelectorAll('p')].find(p => p.textContent.startsWith('first'));
if (hanging) {
  const second = box(hanging.querySelector('br').nextSibling).left -
                 hanging.getBoundingClientRect().left;
  report.push('hanging:' + Math.round(second / ch));
}
const boxes = [...doc.querySelectorAll('p')].map(p => {
  const r = p.getBoundingClientRect();
  return [r.left - left0, r.top - top0, r.height].map(Math.round).join(",");
});
document.body.setAttribute('data-layout', report.join(' '));
document.body.setAttribute('data-boxes', boxes.join(' '));
</script>
)";

// What Chromium makes of `page`: the DOM after its scripts ran.
std::string DumpDom(const std::string& chromium, const std::string& page) {
  const fs::path dir =
      fs::temp_directory_path() / ("owrender-browser-" + std::to_string(getpid()));
  fs::create_directories(dir / "profile");
  const fs::path file = dir / "sample.html";
  std::ofstream(file) << page;
  const std::string command =
      "timeout 120 '" + chromium + "' --headless --disable-gpu" +
      (geteuid() == 0 ? " --no-sandbox" : "") +
      " --disable-background-networking --disable-component-update --disable-sync"
      " --no-first-run --user-data-dir='" +
      (dir / "profile").string() + "' --dump-dom 'file://" + file.string() +
      "' 2>/dev/null";
  const std::string dom = Output(command);
  fs::remove_all(dir);
  return dom;
}

// The value of attribute `name` of the first element that has it.
std::string Attribute(const std::string& dom, const std::string& name) {
  const std::string key = name + "=\"";
  const std::size_t at = dom.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return dom.substr(start, dom.find('"', start) - start);
}

// Headers, a footer, tab stops at columns 8 and 16, attributes, an empty
// paragraph, a line spacing below the text's height, a hanging indent.
std::string SampleScript() {
  return std::string(kAnnouncements) +
         "EmitProperty 12 3 0 0\nText Head <&> line\nEmitBreak 1\nEmitProperty 12 1 0 0\n"
         "BeginRegion 2685009920 1024 0\nText Foot\nEmitBreak 1\nEndRegion\n"
         "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\nEmitTabStop 1 0 2304\n"
         "EmitProperty 23 0 0 0\nText ab\nEmitSpecialChar 1\nText cd\nEmitSpecialChar 1\n"
         "Text e\nEmitBreak 1\n"
         "EmitProperty 8 2 1 0\nText bold\nEmitProperty 8 2 0 0\nEmitProperty 8 11 1 0\n"
         "Text gone\nEmitProperty 8 11 0 0\nEmitBreak 1\nEmitBreak 1\n"
         "EmitLineSpacing 3 60 0 0\nText tight\nEmitBreak 1\nEmitSpecialChar 4\nText "
         "lines\n"
         "EmitBreak 1\nEmitLineSpacing 3 240 0 0\n"
         "Text first\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
         "EmitProperty 13 0 0 0\nText next\nEmitBreak 1\nEmitBreak 2\n";
}

// The document element as written, from its start tag to its end tag.
std::string ArticleOf(const std::string& html) {
  const std::size_t start = html.find("<article");
  const std::size_t end = html.find("</article>");
  return html.substr(start, end + std::string("</article>").size() - start);
}

TEST(Browser, ChromiumBuildsTheDocumentAsWrittenAndLaysItOut) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium found (set OW_CHROMIUM to use one)";

  std::string page = Render(Format::kHtml, SampleScript());
  const std::string article = ArticleOf(page);
  page.insert(page.rfind("</body>"), kLayoutProbe);
  const std::string dom = DumpDom(chromium, page);
  ASSERT_NE(dom.find("<html"), std::string::npos) << "chromium gave no DOM:\n" << dom;

  // Every element where it was written, none moved, closed or added by the
  // parser: the document element serializes to the very bytes written.
  EXPECT_NE(dom.find(article), std::string::npos) << article << "\n---\n" << dom;
  EXPECT_EQ(Attribute(dom, "data-layout"),
            "centred:Head &lt;&amp;&gt; line tabs:8,16 tight:apart hanging:5")
      << dom;
  std::size_t paragraphs = 0;
  for (std::size_t at = 0; (at = dom.find("<p", at)) != std::string::npos; ++at)
    ++paragraphs;
  EXPECT_EQ(paragraphs, 7u);  // Head, Foot, tabs, bold, empty, tight, first/next
}

// Reports how the header, the footer, the body and its first paragraph look,
// in an attribute of <body>.
constexpr const char* kBlockProbe = R"(<script>
const look = e => {
  const s = getComputedStyle(e);
  return [s.color, s.borderTop, s.borderBottom, s.paddingTop, s.paddingBottom,
          s.marginTop, s.marginBottom, s.letterSpacing, s.textAlign].join('/');
};
document.body.setAttribute('data-blocks',
    ['header', 'footer', 'section', 'section p'].map(
        selector => look(document.querySelector(selector))).join(';'));
</script>
)";

// A fragment dropped into a page of its own style, which sets the font and
// its own rules for paragraphs and for the elements around them, looks as it
// does on its own page: the same header and footer, and every paragraph in
// the same box, with its tabs, indent, line heights and colour.
TEST(Browser, AFragmentLooksInAnotherPageAsOnItsOwn) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium found (set OW_CHROMIUM to use one)";

  std::string page = Render(Format::kHtml, SampleScript());
  page.insert(page.rfind("</body>"), std::string(kLayoutProbe) + kBlockProbe);
  RenderOptions fragment;
  fragment.html_fragment = true;
  const std::string host =
      "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><style>\n"
      "body{font:15px/2 Georgia,serif;margin:3em;max-width:50em}\n"
      "article,header,section,footer{display:flex;margin:2em;padding:1em;"
      "border:3px dotted;font-size:20px;line-height:3;text-align:right;"
      "text-indent:2em;white-space:normal;color:#c00}\n"
      "p{margin:1em 0;padding:0 .5em;line-height:1.7;font-size:14px;font-family:serif;"
      "text-indent:1.5em;text-align:justify;white-space:normal;color:#00c;"
      "letter-spacing:.2em;border:1px solid}\n"
      "</style></head>\n<body>\n<p>Before the document.</p>\n" +
      Render(Format::kHtml, SampleScript(), fragment) + kLayoutProbe + kBlockProbe +
      "</body>\n</html>\n";

  const std::string on_page = DumpDom(chromium, page);
  const std::string in_host = DumpDom(chromium, host);
  ASSERT_FALSE(Attribute(on_page, "data-boxes").empty()) << on_page;
  EXPECT_EQ(Attribute(in_host, "data-layout"), Attribute(on_page, "data-layout"));
  EXPECT_EQ(Attribute(in_host, "data-boxes"), Attribute(on_page, "data-boxes"));
  EXPECT_EQ(Attribute(in_host, "data-blocks"), Attribute(on_page, "data-blocks"));
  // The header's rule below it, the footer's above it.
  const std::string blocks = Attribute(on_page, "data-blocks");
  const std::size_t header_end = blocks.find(';');
  const std::size_t footer_end = blocks.find(';', header_end + 1);
  const std::string header = blocks.substr(0, header_end);
  const std::string footer = blocks.substr(header_end + 1, footer_end - header_end - 1);
  EXPECT_NE(header.find("/1px solid rgb(153, 153, 153)/"), std::string::npos) << header;
  EXPECT_NE(footer.find("/1px solid rgb(153, 153, 153)/"), std::string::npos) << footer;
}

}  // namespace
}  // namespace owrender::testing
