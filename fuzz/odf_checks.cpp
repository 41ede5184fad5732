/*
 * Judges renderer output held in memory and reports the first problem as text, an empty string
 * meaning none. A package is tested in two passes: its opening bytes are compared directly, then
 * libzip opens the same buffer and the remaining members are matched against a fixed list of
 * names. Each of those members is unpacked whole and goes through the same XML parse that serves
 * flat documents.
 */
#include "odf_checks.h"

#include <libxml/parser.h>
#include <zip.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

namespace owfuzz {
namespace {

constexpr std::string_view kMediaType = "application/vnd.oasis.opendocument.text";
constexpr std::array<std::string_view, 5> kParts = {
    "content.xml", "styles.xml", "meta.xml", "settings.xml", "META-INF/manifest.xml"};

// Reads two bytes, low one first: 2C 01 gives 0x2C | 0x01 << 8 = 300. The unsigned casts keep
// bytes from 0x80 up from sign-extending where char is signed.
uint16_t Le16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                               static_cast<unsigned char>(p[1]) << 8);
}

// The first local file header: "mimetype", stored, no extra field, then
// the media type itself.
std::string FirstMemberProblem(std::string_view package) {
  constexpr std::size_t kHeader = 30;
  constexpr std::string_view kName = "mimetype";
  // At least 30 + 8 + 39 = 77 bytes, so every fixed offset read below lies inside the package.
  if (package.size() < kHeader + kName.size() + kMediaType.size() ||
      package.substr(0, 4) != std::string_view("PK\3\4", 4)) {
    return "no zip local header at the start";
  }
  if (Le16(&package[8]) != 0) return "the first member is compressed";
  if (Le16(&package[26]) != kName.size() ||
      package.substr(kHeader, kName.size()) != kName)
    return "the first member is not the mimetype";
  if (Le16(&package[28]) != 0) return "the mimetype has an extra field";
  if (package.substr(kHeader + kName.size(), kMediaType.size()) != kMediaType)
    return "the mimetype is not ODF text";
  return {};
}

struct ArchiveClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

std::string XmlProblem(std::string_view xml) {
  xmlDocPtr document =
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Without the recover option libxml2 returns no document for malformed input; the options only
  // silence its printing, so the message is still there to fetch.
  if (document == nullptr) {
    const xmlError* error = xmlGetLastError();
    return std::string("not well formed: ") + (error != nullptr ? error->message : "?");
  }
  xmlFreeDoc(document);
  return {};
}

std::string PackageProblem(std::string_view package) {
  if (std::string problem = FirstMemberProblem(package); !problem.empty()) return problem;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(package.data(), package.size(), 0, &error);
  if (source == nullptr) return "no zip source";
  std::unique_ptr<zip_t, ArchiveClose> archive(
      zip_open_from_source(source, ZIP_RDONLY, &error));
  zip_error_fini(&error);
  if (!archive) {
    // A failed open leaves the source with the caller; a successful one hands it to the archive.
    zip_source_free(source);
    return "not a zip archive";
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count != static_cast<zip_int64_t>(kParts.size() + 1)) return "not the six members";
  std::set<std::string_view> missing(kParts.begin(), kParts.end());
  for (zip_int64_t i = 1; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive.get(), index, 0);
    // Erasing makes a repeated name fail like an unknown one, so five passes leave no part
    // missing.
    if (name == nullptr || missing.erase(name) != 1) return "an unexpected member";
    zip_stat_t stat;
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive.get(), index, 0));
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !file)
      return "an unreadable member";
    std::string bytes(stat.size, '\0');
    if (zip_fread(file.get(), bytes.data(), stat.size) !=
        static_cast<zip_int64_t>(stat.size))
      return std::string(name) + " cannot be read";
    if (std::string problem = XmlProblem(bytes); !problem.empty())
      return std::string(name) + ": " + problem;
  }
  return {};
}

}  // namespace owfuzz
