/*
 * Loads a package from memory into a list of named members, then tests that list and returns the
 * first fault found as text, or an empty string. ReadMembers does the libarchive work, so a fault
 * of the ZIP container is reported before one of its contents. DocxPackageFault then goes through
 * names, XML and content types, with Overrides picking the part names out of the raw text of the
 * types member.
 */
#include "docx_check.h"

#include <archive.h>
#include <archive_entry.h>
#include <libxml/parser.h>

#include <set>
#include <vector>

namespace owfuzz {
namespace {

struct Member {
  std::string name;
  std::string data;
};

std::string ReadMembers(std::string_view package, std::vector<Member>& members) {
  archive* in = archive_read_new();
  archive_read_support_format_zip(in);
  std::string fault;
  if (archive_read_open_memory(in, package.data(), package.size()) != ARCHIVE_OK)
    fault = "not a ZIP file";
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  // A failed open leaves fault set, so no header is read after it.
  while (fault.empty() && (status = archive_read_next_header(in, &entry)) == ARCHIVE_OK) {
    Member& member = members.emplace_back();
    member.name = archive_entry_pathname(entry);
    char buffer[65536];
    la_ssize_t got;
    // Reading a member to its end is what makes libarchive compare the CRC; a mismatch comes back
    // as a negative count.
    while ((got = archive_read_data(in, buffer, sizeof buffer)) > 0)
      member.data.append(buffer, static_cast<std::size_t>(got));
    if (got < 0) fault = member.name + ": " + archive_error_string(in);
  }
  if (fault.empty() && status != ARCHIVE_EOF) fault = archive_error_string(in);
  // The error strings belong to the archive, so they are copied into fault before it is freed.
  archive_read_free(in);
  return fault;
}

// The part names of the content types' overrides, as "/word/document.xml".
std::vector<std::string> Overrides(const std::string& types) {
  std::vector<std::string> names;
  const std::string key = "PartName=\"";
  for (std::size_t at = types.find(key); at != std::string::npos;
       at = types.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    names.push_back(types.substr(start, types.find('"', start) - start));
  }
  return names;
}

}  // namespace

std::string DocxPackageFault(std::string_view package) {
  std::vector<Member> members;
  if (std::string fault = ReadMembers(package, members); !fault.empty()) return fault;
  std::set<std::string> names;
  // Points into members, which no longer grows from here on.
  const std::string* types = nullptr;
  for (const Member& member : members) {
    if (!names.insert(member.name).second) return member.name + " twice";
    xmlDocPtr document = xmlReadMemory(
        member.data.data(), static_cast<int>(member.data.size()), member.name.c_str(),
        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) return member.name + " is not well-formed XML";
    xmlFreeDoc(document);
    if (member.name == "[Content_Types].xml") types = &member.data;
  }
  if (types == nullptr) return "no [Content_Types].xml";
  const std::vector<std::string> overrides = Overrides(*types);
  for (const std::string& name : overrides) {
    // Override names start with a slash and member names do not: "/word/document.xml" is looked up
    // as "word/document.xml".
    if (names.count(name.substr(1)) == 0) return "content type of a missing part " + name;
  }
  // Besides the overridden parts: the content types and two relationships.
  if (overrides.size() + 3 != names.size()) return "a part without its content type";
  return {};
}

}  // namespace owfuzz
