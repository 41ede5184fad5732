/*
 * Compact descriptions of a document body are turned into call scripts, played into a fresh
 * Markdown renderer, and the whole output is compared with the exact text expected. Body does the
 * translation, Markdown runs the script, and ExpectCases joins the two for tables of cases; tests
 * that need a header or footer write their calls out by hand, since Body fills the body alone. The
 * later tests build long lines, wide tables and big footers in loops, to reach paths that depend
 * on length. Nothing is shared between renders, so cases may be added, dropped or reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// The calls of a body from a compact form: text, '\n' a paragraph end,
// {b} {u} {i} {s} toggle bold, underline, italic and strikethrough, {tab},
// {soft} a soft line end, {mark} the special mark, {ruler 8,20} a ruler
// with stops at those columns.
std::string Body(std::string_view form) {
  // The numbers are the second argument of EmitProperty 8, which switches an attribute on with a
  // third argument of 1 and off with 0. The keys view string literals, so they stay valid as long
  // as the static map does.
  static const std::map<std::string_view, int> kToggles = {
      {"b", 2}, {"u", 4}, {"i", 10}, {"s", 11}};
  // A toggle not met yet reads as false, so its first use switches the attribute on. The state
  // runs across paragraph ends: a form that leaves {b} open keeps later paragraphs bold too.
  std::map<int, bool> on;
  std::string script;
  std::string text;
  // Letters gather here so that neighbouring ones share one Text call. It has to run before a
  // command's call is added, or the text before a style change would be played after it and take
  // the wrong style. Empty text adds no call.
  auto flush = [&] {
    if (!text.empty()) script += "Text " + text + "\n";
    text.clear();
  };
  while (!form.empty()) {
    const char c = form.front();
    if (c == '\n') {
      flush();
      script += "EmitBreak 1\n";
      form.remove_prefix(1);
      continue;
    }
    if (c != '{') {
      text += c;
      form.remove_prefix(1);
      continue;
    }
    flush();
    // The form starts with '{' here, so for "{tab}" the brace is found at 4, the command is the 3
    // characters from 1, and 5 are removed. Each '{' must have its '}': a literal brace cannot be
    // written in this form.
    const std::size_t close = form.find('}');
    const std::string_view command = form.substr(1, close - 1);
    form.remove_prefix(close + 1);
    if (const auto toggle = kToggles.find(command); toggle != kToggles.end()) {
      const bool now = !on[toggle->second];
      on[toggle->second] = now;
      script += "EmitProperty 8 " + std::to_string(toggle->second) +
                (now ? " 1 0\n" : " 0 0\n");
    } else if (command == "tab") {
      script += "EmitSpecialChar 1\n";
    } else if (command == "soft") {
      // A soft line end takes two calls in this order: the break comes first, and the special
      // character after it tells the renderer that the paragraph goes on.
      script += "EmitBreak 1\nEmitSpecialChar 4\n";
    } else if (command == "mark") {
      script += "EmitSpecialChar 6\n";
    } else if (command.starts_with("ruler ")) {
      script += "EmitProperty 21 0 0 0\n";
      std::string_view columns = command.substr(6);
      // For "8,20" the first pass takes 8, writes a stop at 8 * 144 = 1152 and removes "8,"; the
      // second finds no comma, takes "20" to the end and writes 2880. Both min calls turn a
      // missing comma into the end of the list, so nothing is removed past it.
      while (!columns.empty()) {
        const std::size_t comma = std::min(columns.find(','), columns.size());
        const int column = std::stoi(std::string(columns.substr(0, comma)));
        script += "EmitTabStop 1 0 " + std::to_string(column * 144) + "\n";
        columns.remove_prefix(std::min(comma + 1, columns.size()));
      }
      script += "EmitProperty 23 0 0 0\n";
    } else {
      ADD_FAILURE() << "unknown command {" << command << "}";
    }
  }
  // Text after the last '\n' or command still waits here; without this call a form that ends in
  // neither would lose it.
  flush();
  return InBody(script + "EmitBreak 2\n");
}

std::string Markdown(const std::string& script, const RenderOptions& options = {}) {
  return Render(Format::kMarkdown, script, options);
}

// The views do not own their text, so cases are meant to be filled from string literals.
struct Case {
  const char* name;
  std::string_view body;
  std::string_view expected;
};

// EXPECT rather than ASSERT lets the remaining cases run after one fails, and the name tells which
// one it was.
void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Markdown(Body(c.body)), c.expected) << c.name;
}

// Several cases rest on the CommonMark flanking rules. In "{b}a.{b}b c" a closing ** between '.'
// and 'b' would not count as a closer, so bold runs on to the next space and gives "**a.b** c".
// Likewise ** between 'a' and '.' could not open, so "a{b}.b c{b}" starts its bold at c. A space
// at the start of a line is written as &#32;, because Markdown would strip a plain one.
TEST(MarkdownRenderer, WritesParagraphsLineBreaksAndStyles) {
  ExpectCases({
      {"a blank line between paragraphs, none for an empty one", "One\n\nTwo\n",
       "One\n\nTwo\n"},
      {"soft line ends are hard breaks, none at the end", "a{soft}b{soft}{soft}c{soft}\n",
       "a\\\nb\\\n\\\nc\n"},
      {"a soft line end that starts a paragraph", "{soft}x\n", "\\\nx\n"},
      {"a paragraph of soft line ends is empty", "{soft}{soft}\nx\n", "x\n"},
      {"bold, italic, strikethrough; underline is plain",
       "{b}bold{b} {i}it{i} {s}st{s} {u}un{u}\n", "**bold** *it* ~~st~~ un\n"},
      {"every attribute at once", "{b}{u}{i}{s}all{s}{i}{u}{b}\n", "~~***all***~~\n"},
      {"styles leave the spaces at their edges", "{b} a b {b}c\n", "&#32;**a b** c\n"},
      {"a space keeps the styles its neighbours share", "{b}a {i}b{i} c{b}\n",
       "**a *b* c**\n"},
      {"a style ends inside a word", "{b}bold{b}er\n", "**bold**er\n"},
      {"a style that cannot end after punctuation inside a word carries on",
       "{b}a.{b}b c\n", "**a.b** c\n"},
      {"a style that cannot start inside a word waits for the next space",
       "a{b}.b c{b}\n", "a.b **c**\n"},
      {"styles closed before a line break and opened after it", "{b}a{soft}b{b}\n",
       "**a**\\\n**b**\n"},
      {"the special mark is a no-break space", "a{mark}b\n", "a\u00a0b\n"},
  });
}

// Escapes depend on context, so the cases pair text that needs one with text that does not: '&' is
// left alone before a space but escaped before a letter, '#' or the line's end, and "12" without a
// dot or bracket is no list number. In "1{b}2{b}. x" the digits lie in two runs and still count as
// one number. Four leading spaces would make a code block, which turning the first into &#32;
// prevents.
TEST(MarkdownRenderer, TextNeverBecomesMarkup) {
  ExpectCases({
      {"characters that start markup anywhere", "*a* `c` [d](u) <e> f|g \\h ~i~ @j\n",
       "\\*a\\* \\`c\\` \\[d](u) \\<e> f\\|g \\\\h \\~i\\~ \\@j\n"},
      {"underscores outside words", "_a_ snake_case x_\n", "\\_a\\_ snake_case x\\_\n"},
      {"ampersands that could start an entity", "a & b &amp; &#32; &\n",
       "a & b \\&amp; \\&#32; \\&\n"},
      {"bare links", "www.x.org WWW.Y.ORG http://x.y mailto:z\n",
       "www\\.x.org WWW\\.Y.ORG http\\://x.y mailto:z\n"},
      {"line starts", "# h\n#x\n- z\n+ w\n> q\n===\n:---\n",
       "\\# h\n\n\\#x\n\n\\- z\n\n\\+ w\n\n\\> q\n\n\\===\n\n\\:---\n"},
      {"list numbers", "1. x\n2024) y\n12\n3 4. z\n",
       "1\\. x\n\n2024\\) y\n\n12\n\n3 4. z\n"},
      {"list numbers in several runs", "1{b}2{b}. x\n", "1**2**\\. x\n"},
      {"line starts after a line break", "a{soft}- b{soft}1. c\n",
       "a\\\n\\- b\\\n1\\. c\n"},
      {"leading and trailing spaces", "    code\n x \n \n",
       "&#32;   code\n\n&#32;x&#32;\n\n&#32;\n"},
      {"spaces around a line break", "a {soft}  b\n", "a&#32;\\\n&#32; b\n"},
  });
}

// The bytes that may need a backslash are found many at a time: each one,
// at every place of a long line, gets its backslash, and no other byte does.
TEST(MarkdownRenderer, FindsEveryEscapedByteInALongLine) {
  // The line is taken by value, so the caller's letters stay unchanged for the next position. A
  // failed ASSERT leaves this lambda alone, and the loops go on with the other positions.
  auto expect_escaped = [](std::string line, std::size_t at, char c) {
    line[at] = c;
    std::string expected = line;
    expected.insert(at, 1, '\\');
    ASSERT_EQ(Markdown(Body(line + "\n")), expected + "\n") << c << " at " << at;
  };
  // These characters take a backslash wherever they stand. Those whose escape depends on their
  // neighbours, such as '_' or '&', would break the simple expectation built above.
  for (const char c : std::string_view("*`[<|\\~@")) {
    const std::string letters(100, 'a');
    for (std::size_t at = 1; at < letters.size(); ++at) expect_escaped(letters, at, c);
    // Last in lines of every length, so that each width of search finds it.
    for (std::size_t size = 2; size <= 100; ++size) {
      expect_escaped(std::string(size, 'a'), size - 1, c);
    }
  }
  // Two in one line, the second found after the first wherever each lies.
  for (std::size_t size = 3; size <= 100; ++size) {
    // Starting at size 3 keeps the first star apart from the last: there all three choices are 1,
    // and the last star is at 2.
    for (const std::size_t first : {std::size_t{1}, size / 2, size - 2}) {
      std::string line(size, 'a');
      line[first] = '*';
      line[size - 1] = '*';
      std::string expected = line;
      // The later backslash goes in first, so that it does not shift the earlier place. For size
      // 3, "a**" becomes "a*\*" and then "a\*\*".
      expected.insert(size - 1, 1, '\\');
      expected.insert(first, 1, '\\');
      ASSERT_EQ(Markdown(Body(line + "\n")), expected + "\n") << first << " in " << size;
    }
  }
  std::string every;  // every other byte but the braces of Body's commands
  for (int c = ' '; c < 0x7F; ++c) {
    // Besides the characters escaped everywhere, this leaves out '&', '_', ':' and '.', which are
    // escaped in some places only. 81 of the 95 printable ASCII characters remain.
    if (std::string_view("*`[<|\\~@&_:.{}").find(static_cast<char>(c)) ==
        std::string_view::npos)
      every += static_cast<char>(c);
  }
  // The leading x keeps '#', '-', '>' and the like away from the line start, where they would be
  // escaped. Repeating the set makes a line of 163 characters, so each of them is met at two
  // places.
  EXPECT_EQ(Markdown(Body("x" + every + every + "\n")), "x" + every + every + "\n");
}

// Pieces whose edges hold one space, between plain spaces, go out in one
// step; every neighbour of that case takes the longer way. Both give the
// delimiters the flanking rules want.
TEST(MarkdownRenderer, WritesAStyleChangeBetweenWordsOnEveryPath) {
  // Spaces at the edge of a styled piece have to end up outside its delimiters: "{b}a {b}{i}b{i}"
  // gives "**a** *b*", not "**a ***b*". Where an outer style spans the change, its delimiters stay
  // open and only the inner ones are written, as in "**a *b* ~~c~~ d**".
  ExpectCases({
      {"one space each side", "a {b}b{b} c {i}d{i} e\n", "a **b** c *d* e\n"},
      {"a piece of one space between styles", "{b}a{b} {i}b{i} {s}c{s}\n",
       "**a** *b* ~~c~~\n"},
      {"closing and opening at one space", "{b}a {b}{i}b{i}\n", "**a** *b*\n"},
      {"two spaces at a piece's edges", "{b}a{b}  b  {i}c{i}\n", "**a**  b  *c*\n"},
      {"more spaces than one block holds", "{b}a{b}                    {i}b{i}\n",
       "**a**                    *b*\n"},
      {"a no-break space at an edge", "{b}a{b}{mark}b {i}c{i}{mark}d\n",
       "**a**\u00a0b *c*\u00a0d\n"},
      {"a no-break space waiting", "{b}a{b} {mark} {i}b{i}\n", "**a** \u00a0 *b*\n"},
      {"a styled line start", "{b}a{b} b\n", "**a** b\n"},
      {"a line start that could begin a block", "{b}-a{b} b\n{i}1. x{i}\n",
       "**\\-a** b\n\n*1\\. x*\n"},
      {"a line start after a line break", "a{soft}{b}b{b} c{soft} {i}d{i}\n",
       "a\\\n**b** c\\\n&#32;*d*\n"},
      {"a change inside a word", "{b}a{b}b {i}c{i}.\n", "**a**b *c*.\n"},
      {"stars kept open", "{b}a {i}b{i} {s}c{s} d{b}\n", "**a *b* ~~c~~ d**\n"},
      {"strikethrough kept open", "{s}a {b}{i}b{i}{b} c{s}\n", "~~a ***b*** c~~\n"},
      {"the stars open first after a space where they must", "{b}a {s}{i}.b{i}{s}{b}\n",
       "**a *~~.b~~***\n"},
      {"in a table cell", "{ruler 10,20}{b}a{b} b{tab}{i}c{i} d\ne{tab}f\n",
       "| | |\n|---|---|\n| **a** b | *c* d |\n| e | f |\n"},
  });
}

TEST(MarkdownRenderer, TabbedLinesSharingARulerAreATable) {
  // A table is as wide as its widest row, not as its ruler. A tab goes to the first stop beyond
  // the text: "long text" is 9 columns wide, so under stops 4, 8 and 20 it passes two and x lands
  // in the fourth cell. The empty row on top is there because a Markdown table needs a header row.
  ExpectCases({
      {"a table with an empty header row", "{ruler 10,20}A{tab}B{tab}C\nd{tab}e\n",
       "| | | |\n|---|---|---|\n| A | B | C |\n| d | e | |\n"},
      {"a cell goes to the column of the stop its tab reaches",
       "{ruler 4,8,20}long text{tab}x\na{tab}b\n",
       "| | | | |\n|---|---|---|---|\n| long text | | | x |\n| a | b | | |\n"},
      {"rows narrower than a later one are padded to it",
       "{ruler 4,8,12}a{tab}b\nc{tab}d{tab}e\nf{tab}g{tab}h{tab}i\nj{tab}k\n",
       "| | | | |\n|---|---|---|---|\n| a | b | | |\n| c | d | e | |\n| f | g | h | i |\n"
       "| j | k | | |\n"},
      {"cells keep their styles and spaces", "{ruler 10}{b}a{b} {tab} *\n{tab}b{tab}\n",
       "| | | |\n|---|---|---|\n| **a**&#32; | &#32;\\* | |\n|  | b |  |\n"},
      {"one tabbed line is no table: tabs become spaces to their stop",
       "{ruler 10}ab{tab}c\n", "ab        c\n"},
      {"a tab beyond the last stop is one space", "{ruler 2}abc{tab}d\n", "abc d\n"},
      {"lines with one filled cell each are no table", "{ruler 4}{tab}x\n{tab}y\n",
       "&#32;   x\n\n&#32;   y\n"},
      {"a new ruler starts a new table",
       "{ruler 4}a{tab}b\nc{tab}d\n{ruler 6}e{tab}f\ng{tab}h\n",
       "| | |\n|---|---|\n| a | b |\n| c | d |\n\n| | |\n|---|---|\n| e | f |\n| g | h "
       "|\n"},
      {"a soft line end or an empty paragraph ends the table",
       "{ruler 4}a{tab}b\nc{tab}d{soft}e\nf{tab}g\n\nh{tab}i\n",
       "a   b\n\nc   d\\\ne\n\nf   g\n\nh   i\n"},
  });
}

// A row of plain cells without whitespace at their edges, on an ascending
// ruler, is written in one pass; every other row cell by cell. Each case
// mixes rows of both kinds, so that a fault in either shows.
TEST(MarkdownRenderer, WritesEveryKindOfRowAlike) {
  // The two odd letters become U+00A2 and U+00E0, in UTF-8 C2 A2 and C3 A0; a no-break space is C2
  // A0, so each shares one byte with it and must not be taken for one. A tab past the last stop
  // just moves to the next cell, which is why z follows the long cell directly while x, after the
  // 5 columns of "abcde", skips two.
  ExpectCases({
      {"spaces at a cell's edges are kept", "{ruler 10,20} a{tab}b {tab}  \n  {tab}c\n",
       "| | | |\n|---|---|---|\n| &#32;a | b&#32; | &#32;&#32; |\n| &#32;&#32; | c | "
       "|\n"},
      {"a cell of spaces, and spaces inside a cell",
       "{ruler 10}   {tab}  x  y  \nz{tab} {tab}w\n",
       "| | | |\n|---|---|---|\n| &#32; &#32; | &#32; x  y &#32; | |\n| z | &#32; | w "
       "|\n"},
      {"a no-break space at a cell's edge", "{ruler 10}{mark}a{tab}b\nc{tab}d{mark}\n",
       "| | |\n|---|---|\n| \u00a0a | b |\n| c | d\u00a0 |\n"},
      {"characters whose bytes look like a no-break space's",
       "{ruler 10}\x9b{tab}b\nc{tab}voil\x85\n",
       "| | |\n|---|---|\n| \u00a2 | b |\n| c | voil\u00e0 |\n"},
      {"a styled row among plain ones",
       "{ruler 10}{b}a{b}{tab}b\nc{tab}d{i}e{i}\nf{tab}g\n",
       "| | |\n|---|---|\n| **a** | b |\n| c | d*e* |\n| f | g |\n"},
      {"escapes in cells", "{ruler 10}a_b{tab}*x|\n_c{tab}d.e\n",
       "| | |\n|---|---|\n| a_b | \\*x\\| |\n| \\_c | d.e |\n"},
      {"text beyond the last stop, and stops a tab passes",
       "{ruler 2,4,6}abcde{tab}x{tab}y\nlong cell of many words here{tab}z\n",
       "| | | | | |\n|---|---|---|---|---|\n| abcde | | | x | y |\n"
       "| long cell of many words here | z | | | |\n"},
      {"a ruler out of order", "{ruler 20,10}a{tab}b{tab}c\nd{tab}e\n",
       "| | | |\n|---|---|---|\n| a | b | c |\n| d | e | |\n"},
  });
  // A tab that passes more stops than one block of borders holds, and a
  // row padded by as many.
  std::string ruler = "{ruler ";
  // This gives 20 stops, and the comma left after the last one is then overwritten by the closing
  // brace.
  for (int column = 2; column <= 40; column += 2) ruler += std::to_string(column) + ",";
  ruler.back() = '}';
  // 37 letters pass the 18 stops from 2 to 36 and reach the one at 38, so b lands in cell 20. Of
  // the 19 borders written after the letters, the first closes their cell and 18 stand for empty
  // ones. In the second row y is in cell 2, and 19 borders again fill the row up to 20 cells.
  const std::string a(37, 'a');
  std::string expected = "|";
  for (int i = 0; i < 20; ++i) expected += " |";
  expected += "\n|";
  for (int i = 0; i < 20; ++i) expected += "---|";
  expected += "\n| " + a;
  for (int i = 0; i < 19; ++i) expected += " |";
  expected += " b |\n| x | y";
  for (int i = 0; i < 19; ++i) expected += " |";
  expected += "\n";
  EXPECT_EQ(Markdown(Body(ruler + a + "{tab}b\nx{tab}y\n")), expected);
}

// Rows are held until their table ends, so a long run of them is written
// as several tables, row after row.
TEST(MarkdownRenderer, LongTablesAreWrittenInParts) {
  std::string body = "{ruler 4}";
  std::string rows;
  const std::size_t count = 5000;
  for (std::size_t i = 0; i < count; ++i) {
    body += std::to_string(i) + "{tab}x\n";
    rows += "| " + std::to_string(i) + " | x |\n";
  }
  const std::string markdown = Markdown(Body(body));
  std::string joined;  // the rows without the tables' heads
  std::size_t tables = 0;
  for (std::size_t at = 0; at < markdown.size();) {
    // Each line is taken with its '\n', so the loop relies on the output ending in one.
    const std::size_t end = markdown.find('\n', at) + 1;
    const std::string_view line(markdown.data() + at, end - at);
    at = end;
    // The empty header row also starts with "| ", so it has to be left out of the joined rows by
    // name. The delimiter row starts with "|-" and blank lines with '\n', so neither gets in.
    if (line == "| | |\n") ++tables;
    if (line.starts_with("| ") && line != "| | |\n") joined += line;
  }
  EXPECT_GT(tables, 1u);
  // Fewer than 50 tables means more than 100 rows in each on average; the exact size of a part is
  // left open.
  EXPECT_LT(tables, count / 100);
  EXPECT_EQ(joined, rows);
}

TEST(MarkdownRenderer, SetsTheHeaderAndFooterApart) {
  // Text before the first BeginRegion belongs to the header here, text inside the region to the
  // footer, and text after EndRegion to the body. The footer therefore arrives before the body and
  // has to be held back to come out last.
  const std::string blocks =
      std::string(kAnnouncements) +
      "Text # Head\nEmitBreak 1\nBeginRegion 2685009920 1024 0\nText Foot\nEmitBreak 1\n"
      "EndRegion\nText Body\nEmitBreak 1\nEmitBreak 2\n";
  EXPECT_EQ(Markdown(blocks),
            "<!-- header -->\n\n\\# Head\n\n---\n\n<!-- body -->\n\nBody\n\n---\n\n"
            "<!-- footer -->\n\nFoot\n");
  RenderOptions no_blocks;
  no_blocks.header_footer = false;
  EXPECT_EQ(Markdown(blocks, no_blocks), "Body\n");
  const std::string footer_only =
      std::string(kAnnouncements) +
      "BeginRegion 2685009920 1024 0\nText Foot\nEmitBreak 1\n"
      "EndRegion\nEmitBreak 2\n";
  // With a footer present, an empty body still gets its label, so that the parts can be told
  // apart; a document with no text at all gives no output.
  EXPECT_EQ(Markdown(footer_only), "<!-- body -->\n\n---\n\n<!-- footer -->\n\nFoot\n");
  EXPECT_EQ(Markdown(Body("")), "");
}

// A footer with no block end takes in the rest of the document: past a
// limit it is written where it stands, not kept to the end.
TEST(MarkdownRenderer, WritesALongFooterWhereItStands) {
  const std::string line(1000, 'f');
  std::string script = std::string(kAnnouncements) + "BeginRegion 2685009920 1024 0\n";
  // This makes about a megabyte of footer, enough to pass the limit. The footer then precedes the
  // body, and the labels still say which is which.
  for (int i = 0; i < 1000; ++i) script += "Text " + line + "\nEmitBreak 1\n";
  script += "EndRegion\nText Body\nEmitBreak 1\nEmitBreak 2\n";
  const std::string markdown = Markdown(script);
  EXPECT_TRUE(markdown.starts_with("<!-- footer -->\n\n" + line + "\n\n" + line + "\n"));
  EXPECT_TRUE(markdown.ends_with(line + "\n\n---\n\n<!-- body -->\n\nBody\n"));
}

}  // namespace
}  // namespace owrender::testing
