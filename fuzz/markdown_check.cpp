/*
 * Parses the Markdown with cmark-gfm, walks the tree once and collects its visible characters,
 * then compares them with those of the text output. Markup read by accident shows up as a node
 * type outside the allowed list; lost, added or reordered characters show up in the comparison at
 * the end.
 */
#include "markdown_check.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <array>
#include <memory>

namespace owfuzz {
namespace {

// Type names as cmark_node_get_type_string spells them. Any other, such as "link" or "heading",
// fails the check.
constexpr std::array<std::string_view, 13> kIntended = {
    "document",   "paragraph",      "text",      "linebreak",    "strong",
    "emph",       "strikethrough",  "table",     "table_header", "table_row",
    "table_cell", "thematic_break", "html_block"};

constexpr std::array<std::string_view, 3> kRegions = {"header", "body", "footer"};

bool IsIntended(std::string_view type) {
  for (const std::string_view intended : kIntended) {
    if (type == intended) return true;
  }
  return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Both sides of the comparison go through this, so they can differ in spacing and line ends but in
// nothing else.
void AppendVisible(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (!IsSpace(c)) out += c;
  }
}

struct ParserDeleter {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// The label a block holds, as the text output writes it ("=== header ==="),
// or an empty string.
std::string Label(std::string_view html) {
  // The match is exact, line end included. "<!-- body -->" gives "===body===", without spaces
  // because the text output's label loses its own in AppendVisible.
  for (const std::string_view region : kRegions) {
    if (html == "<!-- " + std::string(region) + " -->\n")
      return "===" + std::string(region) + "===";
  }
  return {};
}

}  // namespace

std::string MarkdownProblem(std::string_view markdown, std::string_view text) {
  // Must come before the extensions are looked up by name, which finds only registered ones.
  cmark_gfm_core_extensions_ensure_registered();
  const std::unique_ptr<cmark_parser, ParserDeleter> parser(
      cmark_parser_new(CMARK_OPT_DEFAULT));
  for (const char* name : {"table", "strikethrough"}) {
    cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
  }
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  const std::unique_ptr<cmark_node, NodeDeleter> document(
      cmark_parser_finish(parser.get()));

  std::string read;  // the visible characters cmark-gfm found
  // Declared after the tree it walks, and so freed before it.
  const std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
  for (cmark_event_type event;
       (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    // Nodes with children are met on entry and again on exit; counting entries alone handles each
    // node once.
    if (event != CMARK_EVENT_ENTER) continue;
    cmark_node* node = cmark_iter_get_node(iter.get());
    const std::string_view type = cmark_node_get_type_string(node);
    if (!IsIntended(type)) return "cmark-gfm read a " + std::string(type);
    // Null for node types that carry no literal, so only the text and html_block branches use it.
    const char* literal = cmark_node_get_literal(node);
    if (type == "text") {
      AppendVisible(read, literal);
    } else if (type == "html_block") {
      const std::string label = Label(literal);
      if (label.empty())
        return "cmark-gfm read HTML that is no label: " + std::string(literal);
      read += label;
    } else if (type == "table_header") {
      // A GFM table cannot do without a header row, so the row itself is allowed and only cells
      // with content fail.
      for (cmark_node* cell = cmark_node_first_child(node); cell != nullptr;
           cell = cmark_node_next(cell)) {
        if (cmark_node_first_child(cell) != nullptr)
          return "a table header that holds text";
      }
    }
  }
  std::string wanted;
  AppendVisible(wanted, text);
  if (read != wanted)
    return "cmark-gfm read \"" + read + "\" where the text is \"" + wanted + "\"";
  return {};
}

}  // namespace owfuzz
