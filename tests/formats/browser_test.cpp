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

// Appended to the page: measures the layout and reports it in an attribute
// of <body>, which --dump-dom shows.
constexpr const char* kProbe = R"(<script>
const doc = document.querySelector('.ow-document');
const meter = document.createElement('span');
meter.textContent = '0000000000';
doc.appendChild(meter);
const ch = meter.getBoundingClientRect().width / 10;
meter.remove();
const report = [];
for (const p of document.querySelectorAll('p[data-tab-stops]')) {
  const left = p.getBoundingClientRect().left;
  const ends = [...p.querySelectorAll('.ow-tab')].map(
      t => Math.round((t.getBoundingClientRect().right - left) / ch));
  if (ends.length > 0) report.push('tabs:' + ends.join(','));
}
for (const p of document.querySelectorAll('p')) {
  if (getComputedStyle(p).textAlign === 'center') report.push('centred:' + p.textContent);
}
// A line spacing below the text's height must not print lines over each
// other: the second line starts at least a font height below the first.
for (const p of document.querySelectorAll('p')) {
  if (!p.textContent.startsWith('tight')) continue;
  const [first, second] = [...p.childNodes].filter(n => n.nodeType === Node.TEXT_NODE);
  const top = node => {
    const range = document.createRange();
    range.selectNodeContents(node);
    return range.getBoundingClientRect().top;
  };
  const height = parseFloat(getComputedStyle(p).fontSize);
  report.push('tight:' + (top(second) - top(first) >= height ? 'apart' : 'overlapping'));
}
const hanging = document.querySelector('p[style*="padding-left"]');
if (hanging) {
  const rects = [...hanging.querySelectorAll('br')].map(b => b.nextSibling);
  const range = document.createRange();
  range.selectNodeContents(rects[0]);
  const second = range.getBoundingClientRect().left - hanging.getBoundingClientRect().left;
  report.push('hanging:' + Math.round(second / ch));
}
document.body.setAttribute('data-layout', report.join(' '));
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

TEST(Browser, ChromiumBuildsTheDocumentAsWrittenAndLaysItOut) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium found (set OW_CHROMIUM to use one)";

  const std::string script =
      std::string(kAnnouncements) +
      "EmitProperty 12 3 0 0\nText Head <&> line\nEmitBreak 1\nEmitProperty 12 1 0 0\n"
      "BeginRegion 2685009920 1024 0\nText Foot\nEmitBreak 1\nEndRegion\n"
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\nEmitTabStop 1 0 2304\n"
      "EmitProperty 23 0 0 0\nText ab\nEmitSpecialChar 1\nText cd\nEmitSpecialChar 1\n"
      "Text e\nEmitBreak 1\n"
      "EmitProperty 8 2 1 0\nText bold\nEmitProperty 8 2 0 0\nEmitProperty 8 11 1 0\n"
      "Text gone\nEmitProperty 8 11 0 0\nEmitBreak 1\nEmitBreak 1\n"
      "EmitLineSpacing 3 60 0 0\nText tight\nEmitBreak 1\nEmitSpecialChar 4\nText lines\n"
      "EmitBreak 1\nEmitLineSpacing 3 240 0 0\n"
      "Text first\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
      "EmitProperty 13 0 0 0\nText next\nEmitBreak 1\nEmitBreak 2\n";
  std::string page = Render(Format::kHtml, script);
  page.insert(page.rfind("</body>"), kProbe);
  const std::string dom = DumpDom(chromium, page);
  ASSERT_NE(dom.find("<html"), std::string::npos) << "chromium gave no DOM:\n" << dom;

  EXPECT_NE(
      dom.find("data-layout=\"tabs:8,16 centred:Head &lt;&amp;&gt; line tight:apart "
               "hanging:5\""),
      std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<header class=\"ow-header\""), std::string::npos);
  EXPECT_NE(dom.find("<footer class=\"ow-footer\""), std::string::npos);
  EXPECT_NE(dom.find("<b>bold</b><s>gone</s></p>"), std::string::npos);
  std::size_t paragraphs = 0;
  for (std::size_t at = 0; (at = dom.find("<p ", at)) != std::string::npos; ++at)
    ++paragraphs;
  EXPECT_EQ(paragraphs, 7u);  // Head, Foot, tabs, bold, empty, tight, first/next
}

// Reports how the header and footer look, in an attribute of <body>.
constexpr const char* kBlockProbe = R"(<script>
const look = e => {
  const s = getComputedStyle(e);
  return [s.color, s.borderTop, s.borderBottom, s.paddingTop, s.paddingBottom,
          s.marginTop, s.marginBottom].join('/');
};
document.body.setAttribute('data-blocks', look(document.querySelector('header')) + ';' +
                                          look(document.querySelector('footer')));
</script>
)";

// A fragment dropped into a page without its style sheet looks as it does on
// its own page.
TEST(Browser, AFragmentKeepsTheLookOfTheHeaderAndFooter) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium found (set OW_CHROMIUM to use one)";

  const std::string script =
      std::string(kAnnouncements) +
      "Text Head\nEmitBreak 1\nBeginRegion 0 1024 0\nText Foot\n"
      "EmitBreak 1\nEndRegion\nText Body\nEmitBreak 1\nEmitBreak 2\n";
  std::string page = Render(Format::kHtml, script);
  page.insert(page.rfind("</body>"), kBlockProbe);
  RenderOptions fragment;
  fragment.html_fragment = true;
  const std::string host =
      "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n" +
      Render(Format::kHtml, script, fragment) + kBlockProbe + "</body>\n</html>\n";

  auto blocks = [](const std::string& dom) {
    const std::string key = "data-blocks=\"";
    const std::size_t at = dom.find(key);
    if (at == std::string::npos) return std::string();
    return dom.substr(at + key.size(), dom.find('"', at + key.size()) - at - key.size());
  };
  const std::string on_page = blocks(DumpDom(chromium, page));
  const std::string in_host = blocks(DumpDom(chromium, host));
  ASSERT_FALSE(on_page.empty());
  EXPECT_EQ(in_host, on_page);
  // The header's rule below it, the footer's above it.
  const std::string header = on_page.substr(0, on_page.find(';'));
  const std::string footer = on_page.substr(on_page.find(';') + 1);
  EXPECT_NE(header.find("/1px solid rgb(153, 153, 153)/"), std::string::npos) << header;
  EXPECT_NE(footer.find("/1px solid rgb(153, 153, 153)/"), std::string::npos) << footer;
}

}  // namespace
}  // namespace owrender::testing
