/*
 * Call scripts are played into the plain text renderer and its whole output is compared with the
 * expected string. A single table of cases covers paragraph ends, tabs, both encodings, cut
 * documents and the labels around header and footer.
 */
#include <gtest/gtest.h>

#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// The strings are owned because most scripts are joined at run time. The options come last with a
// default, so a case names them only when it needs others.
struct TextCase {
  const char* name;
  std::string script;
  std::string expected;
  RenderOptions options = {};
};

TEST(TextRenderer, WritesParagraphsLinesTabsAndBlocks) {
  RenderOptions latin1;
  latin1.encoding = owcodepage::Encoding::kLatin1;
  RenderOptions no_blocks;
  no_blocks.header_footer = false;
  // Head has no break of its own: the start of the region ends its paragraph, and the output still
  // puts a line end after it.
  const std::string blocks =
      std::string(kAnnouncements) +
      ("Text Head\nBeginRegion 2685009920 1024 0\nText Foot\nEmitBreak 1\n"
       "EndRegion\nText Body\nEmitBreak 1\nEmitBreak 2\n");
  // A break followed by special character 4 gives one line end, not two, and the document end adds
  // none after a finished paragraph. The same code can differ by encoding: 17 is a visible glyph
  // in the code page but is dropped under Latin-1.
  const TextCase cases[] = {
      {"paragraphs",
       InBody("Text One\nEmitBreak 1\nText Two\nEmitBreak 1\nEmitBreak 2\n"),
       "One\nTwo\n"},
      {"soft line end and empty paragraph",
       InBody("Text a\nEmitBreak 1\nEmitSpecialChar 4\nText b\nEmitBreak 1\n"
              "EmitBreak 1\nText c\nEmitBreak 2\n"),
       "a\nb\n\nc\n"},
      {"tab and special mark",
       InBody(
           "Text x\nEmitSpecialChar 1\nText y\nEmitSpecialChar 6\nText z\nEmitBreak 2\n"),
       "x\ty\u00a0z\n"},
      {"announcements between calls change nothing",
       InBody("Text a\nEmitBreak 1\n") + std::string(kAnnouncements) +
           "Text b\nEmitBreak 1\n" + std::string(kAnnouncements) + "EmitBreak 2\n",
       "a\nb\n"},
      {"attributes and indents leave the text alone",
       InBody(
           "EmitProperty 8 2 1 0\nText a\nEmitProperty 8 2 0 0\nEmitProperty 13 720 0 0\n"
           "EmitBreak 1\nEmitSpecialChar 4\nEmitProperty 13 0 0 0\nText b\nEmitBreak "
           "2\n"),
       "a\nb\n"},
      {"code page and control glyphs",
       InBody("EmitChar 130\nEmitChar 17\nEmitChar 0\nEmitChar 127\nEmitBreak 2\n"),
       "\u00e9\u25c4\u2302\n"},
      {"latin1 drops control codes",
       InBody("EmitChar 233\nEmitChar 17\nEmitChar 150\nEmitBreak 2\n"), "\u00e9\n",
       latin1},
      {"document cut after a literal", InBody("Text kept\nEmitChar 65535\nAbortRead 9\n"),
       "kept\n"},
      {"header and footer labelled", blocks,
       "=== header ===\nHead\n=== body ===\nBody\n=== footer ===\nFoot\n"},
      {"header and footer left out", blocks, "Body\n", no_blocks},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Render(Format::kText, c.script, c.options), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace owrender::testing
