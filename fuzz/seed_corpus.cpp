// Writes the seed corpora of the fuzzers: the example markup files and extra
// markup snippets for the markup parser; the documents they make, and
// generated documents of every kind, each behind a few host scripts, for the
// module fuzzer.
//
// The render fuzzer gets the same documents behind one script per format.
//
//   fuzz_seeds EXAMPLES_DIR OUT_DIR   (writes OUT_DIR/markup, module, render)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/host_script.h"
#include "owwrite/generator.h"
#include "owwrite/markup.h"

namespace fs = std::filesystem;

namespace {

// Markup that reaches the constructs the examples leave out.
const char* const kSnippets[] = {
    (".initial-ruler spacing=360 stops=8,16,24 width=72\n"
     "{indent}a{br}b\n{soft}{plaintab}x\n"),
    ".ruler spacing=60 stops=0\n{font 3}{font 206}{lit 11}{lit ff}{raw de 00 fa}\n",
    ".header\n{center}{u}H{u}{join}\n.footer\n{special}\n.body\n{s}{i}x{i}{s}\n",
    ".noend body\n.at 700 de\n.cut 1600\ntext\n",
    ".# comment\n{.}dot\n...\n{{brace}\n\xc3\xa9\t\r\n",
    "{bold}\n",  // an error
};

// Scripts in front of every document (fuzz/host_script.h): a plain host, one
// that stops at every break and restores a mutated record into a fresh
// instance, a small buffer with an I/O fault, and a hostile host.
std::vector<std::string> ModuleScripts() {
  std::vector<std::string> scripts;
  std::string plain(owfuzz::kScriptSize, '\0');
  scripts.push_back(plain);
  std::string stops = plain;
  stops[6] = stops[7] = stops[8] = stops[9] = '\xff';
  stops[10] = 2;
  stops[11] = 3;
  stops[12] = owfuzz::kFreshInstance | owfuzz::kMutateRecord;
  stops[16] = 1;  // nudges the line spacing
  scripts.push_back(stops);
  std::string faults = plain;
  faults[0] = 2;  // 1 KB buffer
  faults[1] = owfuzz::kRefuse64Bit;
  faults[2] = 9;
  scripts.push_back(faults);
  std::string hostile = plain;
  hostile[1] = owfuzz::kOverCount | owfuzz::kAbortReturns | owfuzz::kNoTell64;
  hostile[4] = 2;
  hostile[13] = 7;
  scripts.push_back(hostile);
  return scripts;
}

// Format (bits 0-1, and bit 6 above them: Markdown, ODT, flat ODF and
// DOCX) with header and footer, the A4 page (bit 7); stop every N-th break;
// read buffer in KB; checkpoint to render from again (fuzz/render_fuzzer.cpp).
std::vector<std::string> RenderScripts() {
  return {std::string("\x10\0\0\0", 4),       std::string("\x11\x02\x01\x01", 4),
          std::string("\x32\x01\0\x05", 4),   std::string("\x13\x03\x02\x02", 4),
          std::string("\x50\0\0\0", 4),       std::string("\x44\x02\x01\x01", 4),
          std::string("\x51\x02\x01\x01", 4), std::string("\x52\x01\0\x03", 4),
          std::string("\x53\0\0\0", 4),       std::string("\xd3\x02\x01\x01", 4)};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz_seeds EXAMPLES_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path out = argv[2];
  fs::create_directories(out / "markup");
  fs::create_directories(out / "module");
  fs::create_directories(out / "render");

  std::vector<std::pair<std::string, std::string>> markups;  // name, text
  for (const auto& entry : fs::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".owm") {
      markups.emplace_back(entry.path().stem().string(), ReadAll(entry.path()));
    }
  }
  int n = 0;
  for (const char* snippet : kSnippets)
    markups.emplace_back("snippet" + std::to_string(n++), snippet);

  std::vector<std::pair<std::string, std::string>> documents;
  for (const auto& [name, text] : markups) {
    Write(out / "markup" / name, text);
    const owwrite::MarkupResult result = owwrite::ParseMarkup(text);
    if (result.ok()) documents.emplace_back(name, result.document);
  }
  const owwrite::DocumentKind kinds[] = {
      owwrite::DocumentKind::kProse, owwrite::DocumentKind::kTabs,
      owwrite::DocumentKind::kAttributes, owwrite::DocumentKind::kRulers};
  for (owwrite::DocumentKind kind : kinds) {
    documents.emplace_back(
        "generated" + std::to_string(static_cast<int>(kind)),
        owwrite::GenerateDocument({.kind = kind, .size = 6144, .seed = 7}));
  }

  size_t seeds = 0;
  const std::pair<const char*, std::vector<std::string>> targets[] = {
      {"module", ModuleScripts()}, {"render", RenderScripts()}};
  for (const auto& [target, scripts] : targets) {
    for (const auto& [name, bytes] : documents) {
      for (size_t i = 0; i < scripts.size(); ++i, ++seeds) {
        Write(out / target / (name + "-" + std::to_string(i)), scripts[i] + bytes);
      }
    }
  }
  std::cout << markups.size() << " markup seeds, " << seeds << " document seeds in "
            << out.string() << "\n";
  return 0;
}
