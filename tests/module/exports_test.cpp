// The module file's dynamic linking surface: exactly the 21 exports, the
// platform and host imports left undefined for the dynamic linker (so hosts
// can interpose them), the two stand-in libraries as dependencies, and its
// soname.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/loaded_module.h"

namespace owtest {
namespace {

struct DynamicSurface {
  // Keeps the whole symbol, since the tests compare type, visibility and address as well as the
  // name.
  std::map<std::string, Elf64_Sym> defined;  // global or weak, with a section
  std::set<std::string> undefined;
  std::vector<std::string> needed;
  std::string soname;
  bool symbolic = false;  // DT_SYMBOLIC or DF_SYMBOLIC
};

// Copies the bytes out instead of casting the pointer, because an offset in a char buffer need not
// be aligned for T.
template <typename T>
T At(const std::vector<char>& file, uint64_t offset) {
  T value;
  EXPECT_LE(offset + sizeof value, file.size());
  std::memcpy(&value, file.data() + offset, sizeof value);
  return value;
}

// Works from the section headers of the file on disk, not from the loaded image: the dynamic
// symbol table gives the defined and undefined names, the dynamic section gives the dependencies,
// the soname and the binding mode. A module stripped of its section headers would yield an empty
// surface.
DynamicSurface ReadSurface(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  DynamicSurface surface;
  const auto header = At<Elf64_Ehdr>(file, 0);
  EXPECT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
  EXPECT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  // Steps by the entry size the file header states, not by the size of the struct.
  auto section = [&](size_t index) {
    return At<Elf64_Shdr>(file, header.e_shoff + index * header.e_shentsize);
  };
  // Names are NUL-terminated inside the string table, so the offset alone is enough to cut one
  // out.
  auto text = [&](const Elf64_Shdr& strings, uint64_t offset) {
    return std::string(file.data() + strings.sh_offset + offset);
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    // For the two section types handled below, sh_link is the index of the string table their
    // names live in. For other types the value has other meanings, and the header read here goes
    // unused.
    const Elf64_Shdr strings = section(s.sh_link);
    if (s.sh_type == SHT_DYNSYM) {
      // Starts at the second entry, because ELF reserves symbol 0 as an empty undefined one;
      // taking it in would depend on its binding alone to keep it out.
      for (uint64_t at = s.sh_offset + s.sh_entsize; at < s.sh_offset + s.sh_size;
           at += s.sh_entsize) {
        const auto sym = At<Elf64_Sym>(file, at);
        const int binding = ELF64_ST_BIND(sym.st_info);
        // Local symbols take no part in linking between modules, so they count neither as exports
        // nor as imports.
        if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
        const std::string name = text(strings, sym.st_name);
        if (sym.st_shndx == SHN_UNDEF) {
          surface.undefined.insert(name);
        } else {
          surface.defined[name] = sym;
        }
      }
    } else if (s.sh_type == SHT_DYNAMIC) {
      // Runs to the end of the section rather than to DT_NULL; the terminating entries match none
      // of the tags tested here.
      for (uint64_t at = s.sh_offset; at < s.sh_offset + s.sh_size; at += s.sh_entsize) {
        const auto entry = At<Elf64_Dyn>(file, at);
        if (entry.d_tag == DT_NEEDED)
          surface.needed.push_back(text(strings, entry.d_un.d_val));
        // For names, d_val is an offset into the string table, not an address.
        if (entry.d_tag == DT_SONAME) surface.soname = text(strings, entry.d_un.d_val);
        if (entry.d_tag == DT_SYMBOLIC) surface.symbolic = true;
        // Symbolic binding can be recorded as a tag of its own or as a bit in DT_FLAGS, and either
        // one counts.
        if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_SYMBOLIC) != 0) {
          surface.symbolic = true;
        }
      }
    }
  }
  return surface;
}

// The file is parsed on the first call and the result is shared by all tests here, so they must
// only read it.
const DynamicSurface& Surface() {
  static const DynamicSurface surface = ReadSurface(ModulePath());
  return surface;
}

TEST(ModuleFile, ExportsExactlyTheEntryPoints) {
  const std::set<std::string> expected = {"VwGetRtns",
                                          "VwAllocProc",
                                          "VwFreeProc",
                                          "VwSetUser",
                                          "VwSetSoRtn",
                                          "VwDoSpecial",
                                          "VwStreamSection",
                                          "SODummy",
                                          "VwStreamClose",
                                          "VwStreamReadRecord",
                                          "VwGetSectionDataFunc",
                                          "VwSetSectionDataFunc",
                                          "VwLocalUp",
                                          "VwLocalDown",
                                          "VwStreamTell",
                                          "VwGetData",
                                          "VwSetData",
                                          "VwStreamOpen",
                                          "VwStreamSeek",
                                          "VwStreamRead",
                                          "VwGetInfo"};
  // A set drops duplicates silently, so a name listed twice by mistake shows up here as a count
  // below 21.
  ASSERT_EQ(expected.size(), 21u);
  std::set<std::string> exported;
  for (const auto& [name, sym] : Surface().defined) {
    exported.insert(name);
    // Exported data would fail here even if its name were expected.
    EXPECT_EQ(ELF64_ST_TYPE(sym.st_info), STT_FUNC) << name;
    EXPECT_EQ(ELF64_ST_VISIBILITY(sym.st_other), STV_DEFAULT) << name;
  }
  // Comparing whole sets catches an extra export as well as a missing one.
  EXPECT_EQ(exported, expected);
}

TEST(ModuleFile, SecondNamesOfDummyAreDummyItself) {
  const auto& defined = Surface().defined;
  // The lookups with at() below throw on a missing name, so presence is asserted first.
  ASSERT_TRUE(defined.count("SODummy"));
  for (const char* alias : {"VwStreamClose", "VwStreamReadRecord", "VwGetSectionDataFunc",
                            "VwSetSectionDataFunc"}) {
    ASSERT_TRUE(defined.count(alias)) << alias;
    // Equal values mean the same address: the names lead to one function, not to copies that
    // happen to behave alike.
    EXPECT_EQ(defined.at(alias).st_value, defined.at("SODummy").st_value) << alias;
  }
}

TEST(ModuleFile, ImportsThePlatformAndHostInterfaces) {
  // Checks only that these names are among the imports; others, such as those of the C library,
  // are allowed.
  for (const char* import : {"GetProcessHeap", "HeapAlloc", "HeapFree", "RaiseException",
                             "UTGetGlobalOption", "Win32VGetUseNewSBOHandler"}) {
    EXPECT_TRUE(Surface().undefined.count(import)) << import;
  }
  EXPECT_FALSE(Surface().symbolic) << "symbolic binding defeats interposition";
}

TEST(ModuleFile, DependsOnTheStandInsAndCarriesItsSoname) {
  // Neither the order of the dependencies nor further libraries matter here, only that both of
  // these are listed.
  const auto& needed = Surface().needed;
  for (const char* library : {"libowplatform.so.1", "libowhostutil.so.1"}) {
    EXPECT_NE(std::find(needed.begin(), needed.end(), library), needed.end()) << library;
  }
  EXPECT_EQ(Surface().soname, "libowfilter.so.1");
}

}  // namespace
}  // namespace owtest
