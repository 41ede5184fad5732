// What the render fuzzer asks of owconvert's Markdown: cmark-gfm, with
// GitHub's table and strikethrough extensions, reads it as nothing but
// paragraphs, line breaks, bold, italic, strikethrough, tables (with an
// empty header row), thematic breaks and the labels of the header, body and
// footer; and its text, labels included, is the text output's, but for
// whitespace (tabs become spaces or cells, empty paragraphs are left out).
#ifndef FUZZ_MARKDOWN_CHECK_H
#define FUZZ_MARKDOWN_CHECK_H

#include <string>
#include <string_view>

namespace owfuzz {

// An empty string when `markdown` holds up against `text`, what is wrong
// otherwise.
std::string MarkdownProblem(std::string_view markdown, std::string_view text);

}  // namespace owfuzz

#endif  // FUZZ_MARKDOWN_CHECK_H
