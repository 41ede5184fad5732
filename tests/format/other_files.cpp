/*
 * Makes files that are not documents, so that detection can be tested on what it must refuse.
 * Structured formats get a recognisable header and then RandomBytes as their body, while text
 * formats come from repeated or counted lines. The helpers feed TextFiles and BinaryFiles, and
 * OtherFiles joins the two lists. Nothing is read from disk, and each random body has a fixed
 * seed, so a failure can be repeated.
 */
#include "other_files.h"

#include <random>
#include <string_view>

namespace owformat::testing {
namespace {

// Sets a zero byte beside each character, which is right for ASCII only: 'A' becomes 41 00, or 00
// 41 in big-endian order. No byte order mark is added; callers put it in front.
std::string Utf16(std::string_view ascii, bool big_endian) {
  std::string out;
  for (const char c : ascii) {
    // The braces build a string of two characters; with parentheses the first argument would be
    // taken as a count.
    out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// Appends whole units, so the result can run past `size` by up to one unit less a byte. An empty
// unit would never reach a size above 0.
std::string Repeat(std::string_view unit, std::size_t size) {
  std::string out;
  while (out.size() < size) out += unit;
  return out;
}

std::string SourceCode(std::size_t size) {
  return Repeat(
      "#include <stdio.h>\n\n"
      "/* Adds the numbers given on the command line. */\n"
      "int main(int argc, char **argv) {\n"
      "\tlong total = 0;\n"
      "\tfor (int i = 1; i < argc; ++i) total += atol(argv[i]);\n"
      "\tprintf(\"%ld\\n\", total);\n"
      "\treturn 0;\n"
      "}\n",
      size);
}

std::string Csv(std::size_t size) {
  // Values follow from the row number, so rows differ without a random source: row 1 is "1,item
  // 7,1,3.95".
  std::string out = "id,name,quantity,price\r\n";
  for (int row = 1; out.size() < size; ++row) {
    out += std::to_string(row) + ",item " + std::to_string(row * 7 % 100) + "," +
           std::to_string(row % 13) + "," + std::to_string(row * 3 % 50) + ".95\r\n";
  }
  return out;
}

std::string Pdf() {
  // The stream's /Length has to agree with the 6000 random bytes.
  return "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
         "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "3 0 obj\n<< /Length 6000 /Filter /FlateDecode >>\nstream\n" +
         RandomBytes(6000, 11) + "\nendstream\nendobj\n";
}

std::string Png() {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
  // length before IDAT, 0x2000, is the 8192 random bytes that follow.
  return "\x89PNG\r\n\x1A\n"s + "\0\0\0\x0DIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0"s +
         RandomBytes(4, 12) + "\0\0\x20\0IDAT"s + RandomBytes(8192, 13) +
         "\0\0\0\0IEND\xAE\x42\x60\x82"s;
}

std::string Jpeg() {
  using namespace std::string_literals;
  // The table segment's length 0x43 is 67: two length bytes, one table number and the 64 random
  // bytes.
  return "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x48\0\x48\0\0"s + "\xFF\xDB\0\x43\0"s +
         RandomBytes(64, 14) +
         "\xFF\xC0\0\x11\x08\x01\0\x01\0\x03\x01\x22\0\x02\x11\x01\x03\x11\x01"s +
         "\xFF\xDA\0\x0C\x03\x01\0\x02\x11\x03\x11\0\x3F\0"s + RandomBytes(9000, 15) +
         "\xFF\xD9"s;
}

std::string Gif() {
  using namespace std::string_literals;
  // The 768 random bytes are the colour table, 256 entries of 3 bytes.
  return "GIF89a\x40\x01\xF0\0\xF7\0\0"s + RandomBytes(768, 16) +
         "\x2C\0\0\0\0\x40\x01\xF0\0\0\x08"s + RandomBytes(5000, 17) + "\0\x3B"s;
}

std::string Elf() {
  using namespace std::string_literals;
  std::string out =
      "\x7F"
      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\x01\0\0\0"s;
  // The 24 bytes above and these 40 make up the 64-byte header; zeros then run to offset 4096,
  // where the random contents begin.
  out += RandomBytes(40, 18);
  out.resize(0x1000, '\0');
  return out + RandomBytes(12000, 19);
}

std::string CompoundFile() {
  using namespace std::string_literals;
  std::string out =
      "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(16, '\0') +
      "\x3E\0\x03\0\xFE\xFF\x09\0\x06\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0\x2E\0\0\0"s;
  out.resize(512, '\xFF');
  for (const char* name : {"Root Entry", "WordDocument", "SummaryInformation"}) {
    // Each directory entry is a UTF-16 name padded with zeros to 128 bytes, so a name may have at
    // most 64 characters before resize cuts it.
    std::string entry = Utf16(name, false);
    entry.resize(128, '\0');
    out += entry;
  }
  out.resize(4096, '\0');
  return out + RandomBytes(4096, 20);
}

}  // namespace

std::string RandomBytes(std::size_t size, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string out(size, '\0');
  // Takes the top byte of each draw. The standard fixes this engine's output but not that of the
  // distributions, so avoiding them keeps the bytes the same with each library.
  for (char& byte : out) byte = static_cast<char>(random() >> 56);
  return out;
}

std::string Prose(std::size_t size) {
  return Repeat(
      "The committee met on Tuesday to review the budget for the coming year.\n"
      "Costs of shipping and storage fell slightly, while sales rose by twelve\n"
      "percent in the northern region; the board expects further growth.\n\n",
      size);
}

std::vector<NamedFile> TextFiles() {
  return {
      {"prose", Prose(6000)},
      {"short prose", Prose(1100)},
      {"source code", SourceCode(8000)},
      {"CSV", Csv(8000)},
  };
}

std::vector<NamedFile> BinaryFiles() {
  using namespace std::string_literals;
  // Detection tests also place each of these behind a valid ruler and expect the text alone to
  // give it away, so a new entry must meet that too.
  std::vector<NamedFile> files = {
      {"PDF", Pdf()},
      {"PNG", Png()},
      {"JPEG", Jpeg()},
      {"GIF", Gif()},
      {"ELF", Elf()},
      {"gzip",
       "\x1F\x8B\x08\x08\x5E\x1A\x3C\x65\0\x03report.txt\0"s + RandomBytes(9000, 21)},
      {"zip", "PK\x03\x04\x14\0\0\0\x08\0\x5A\x6B\x3C\x55"s + RandomBytes(12, 22) +
                  "\x0E\0\0\0doc/report.txt"s + RandomBytes(9000, 23)},
      {"xz",
       "\xFD"
       "7zXZ\0\0\x04\xE6\xD6\xB4\x46"s +
           RandomBytes(9000, 24)},
      {"bzip2", "BZh91AY&SY"s + RandomBytes(9000, 25)},
      {"zstd", "\x28\xB5\x2F\xFD\x64\x00\x40\x85"s + RandomBytes(9000, 26)},
      {"7z", "7z\xBC\xAF\x27\x1C\0\x04"s + RandomBytes(9000, 27)},
      {"lzma", "\x5D\0\0\x80\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s + RandomBytes(9000, 28)},
      {"compound file", CompoundFile()},
      {"UTF-16LE with BOM", "\xFF\xFE"s + Utf16(Prose(3000), false)},
      {"UTF-16BE with BOM", "\xFE\xFF"s + Utf16(Prose(3000), true)},
      {"UTF-16LE", Utf16(Prose(3000), false)},
      {"all 0xFF", std::string(4096, '\xFF')},
  };
  const std::size_t sizes[] = {1024, 1300, 1536, 2000, 4096, 70000, 300000};
  for (const std::size_t size : sizes) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      // Adding the size gives each of the 56 files its own seed: size 1024 with seed 1 uses 2024,
      // size 1300 with seed 1 uses 2300.
      files.push_back(
          {"random, " + std::to_string(size) + " bytes, seed " + std::to_string(seed),
           RandomBytes(size, seed * 1000 + size)});
    }
  }
  return files;
}

std::vector<NamedFile> OtherFiles() {
  std::vector<NamedFile> files = TextFiles();
  for (NamedFile& file : BinaryFiles()) files.push_back(std::move(file));
  // Kept out of BinaryFiles because zeros behind a ruler are refused for lacking a block end, not
  // as binary data.
  files.push_back({"all 0x00", std::string(4096, '\0')});
  return files;
}

}  // namespace owformat::testing
