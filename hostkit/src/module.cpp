// Loading the filter module: dlopen, every export by name, the entry table.
#include "owhost/module.h"

#include <dlfcn.h>

#include <string_view>

namespace owhost {
namespace {

// Loads the filter module and turns its exports into typed entry points. The constructor opens the
// library, checks every listed export, lets the module fill its entry table and refuses the module
// if a needed slot is empty. The option functions are looked up last and may be absent. The entry
// points are valid only while the library handle is open, which the destructor closes.
constexpr const char* kModuleFileName = "libowfilter.so.1";

// Every name the module exports. All must resolve, so a truncated or foreign
// library is refused at load rather than at the first call.
constexpr const char* kExports[] = {
    "VwGetRtns",     "VwAllocProc",        "VwFreeProc",           "VwSetUser",
    "VwSetSoRtn",    "VwDoSpecial",        "VwStreamSection",      "SODummy",
    "VwStreamClose", "VwStreamReadRecord", "VwGetSectionDataFunc", "VwSetSectionDataFunc",
    "VwLocalUp",     "VwLocalDown",        "VwStreamTell",         "VwGetData",
    "VwSetData",     "VwStreamOpen",       "VwStreamSeek",         "VwStreamRead",
    "VwGetInfo",
};

std::string DlErrorText() {
  // dlerror clears its message when read, so it is called once and the text copied.
  const char* text = dlerror();
  return text ? text : "unknown loader error";
}

template <typename Fn>
Fn SlotAs(void* const* table, int slot) {
  // The cast checks nothing: Fn must match the function the module puts in that slot.
  return reinterpret_cast<Fn>(table[slot]);
}

std::string InfoText(const Module& module, uint16_t query) {
  // The extra zeroed byte ends the text even if the answer fills all OW_INFO_ANSWER_MAX bytes.
  char answer[OW_INFO_ANSWER_MAX + 1] = {};
  if (module.Info(query, answer) != 1) return {};
  return std::string(answer);
}

}  // namespace

std::string Module::DefaultPath() {
  Dl_info info{};
  // Asks the loader which binary holds this very function, to look for the module beside it: code
  // in /opt/kit/libhost.so gives /opt/kit/libowfilter.so.1.
  if (dladdr(reinterpret_cast<void*>(&Module::DefaultPath), &info) == 0 ||
      info.dli_fname == nullptr) {
    return kModuleFileName;  // left to the loader's search path
  }
  std::string_view self(info.dli_fname);
  const auto slash = self.rfind('/');
  if (slash == std::string_view::npos) return kModuleFileName;
  return std::string(self.substr(0, slash + 1)) + kModuleFileName;
}

Module::Module(const std::string& path) : path_(path.empty() ? DefaultPath() : path) {
  dlerror();
  // RTLD_NOW makes unresolved functions fail here and not in the middle of a document; RTLD_LOCAL
  // keeps the module's symbols from serving libraries loaded later.
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw ModuleError("cannot load filter module " + path_ + ": " + DlErrorText());
  }
  void* get_rtns = nullptr;
  for (const char* name : kExports) {
    // Clears any older message, so that the reason reported belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
      // Taken before dlclose, which may change the loader's message. The explicit close is needed
      // because the destructor does not run when a constructor throws.
      const std::string reason = DlErrorText();
      dlclose(handle_);
      throw ModuleError("filter module " + path_ + " lacks export " + name + ": " +
                        reason);
    }
    if (std::string_view(name) == "VwGetRtns") get_rtns = address;
  }
  // Called only after every export has resolved; the slots read below come from this call.
  reinterpret_cast<VwGetRtnsFn>(get_rtns)(table_, kTableVersion);

  const auto* t = table_;
  // Positional: the order must match the members of EntryPoints.
  entry_ = EntryPoints{
      SlotAs<VwStreamOpenFn>(t, OW_SLOT_STREAM_OPEN),
      SlotAs<VwStreamSectionFn>(t, OW_SLOT_STREAM_SECTION),
      SlotAs<VwStreamReadFn>(t, OW_SLOT_STREAM_READ),
      SlotAs<VwStreamTellFn>(t, OW_SLOT_STREAM_TELL),
      SlotAs<VwStreamSeekFn>(t, OW_SLOT_STREAM_SEEK),
      SlotAs<VwGetInfoFn>(t, OW_SLOT_GET_INFO),
      SlotAs<VwGetDataFn>(t, OW_SLOT_GET_DATA),
      SlotAs<VwSetDataFn>(t, OW_SLOT_SET_DATA),
      SlotAs<VwLocalUpFn>(t, OW_SLOT_LOCAL_UP),
      SlotAs<VwLocalDownFn>(t, OW_SLOT_LOCAL_DOWN),
      SlotAs<VwAllocProcFn>(t, OW_SLOT_ALLOC_PROC),
      SlotAs<VwFreeProcFn>(t, OW_SLOT_FREE_PROC),
      SlotAs<VwSetUserFn>(t, OW_SLOT_SET_USER),
      SlotAs<VwSetSoRtnFn>(t, OW_SLOT_SET_SO_RTN),
  };
  // Checks the whole slot range from first to last, so Session can call through entry points
  // without testing for null.
  for (int slot = OW_SLOT_STREAM_OPEN; slot <= OW_SLOT_SET_SO_RTN; ++slot) {
    if (table_[slot] == nullptr) {
      dlclose(handle_);
      throw ModuleError("filter module " + path_ + " left entry table slot " +
                        std::to_string(slot) + " empty");
    }
  }
  // A missing function leaves a null pointer and does not refuse the module; WithReadBufferOption
  // throws only when a buffer size is asked for.
  option_store_ = OptionStore{
      reinterpret_cast<decltype(OptionStore::get)>(FindSymbol("UTGetGlobalOption")),
      reinterpret_cast<decltype(OptionStore::set)>(FindSymbol("OwSetGlobalOption")),
      reinterpret_cast<decltype(OptionStore::clear)>(FindSymbol("OwClearGlobalOption")),
  };
}

// Sessions must be gone by now, as they call into the library when destroyed.
Module::~Module() { dlclose(handle_); }

// Lookup through the handle also covers the module's dependencies; null means not found.
void* Module::FindSymbol(const char* name) const { return dlsym(handle_, name); }

std::string Module::BuildDate() const { return InfoText(*this, OW_INFO_BUILD_DATE); }
std::string Module::BuildTime() const { return InfoText(*this, OW_INFO_BUILD_TIME); }

}  // namespace owhost
