/*
 * Loads the filter module with dlopen on first use and keeps its handle and a table of its entry
 * points for the whole process. The accessors all go through one static object, whose constructor
 * loads the module and fills the table. A failed load or a missing name ends the program, so
 * callers need not check for null. The option setters are looked up at each call instead.
 */
#include "tests/support/loaded_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace owtest {
namespace {

// Fn is deduced from the variable to fill. The cast cannot check the signature, so the name and
// the variable's type must agree.
template <typename Fn>
void Resolve(void* handle, const char* name, Fn& out) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "module export %s missing: %s\n", name, dlerror());
    std::abort();
  }
  out = reinterpret_cast<Fn>(symbol);
}

struct Loaded {
  void* handle = nullptr;
  ModuleExports exports{};

  Loaded() {
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a test.
    handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", ModulePath().c_str(), dlerror());
      std::abort();
    }
    ModuleExports& e = exports;
    Resolve(handle, "VwGetRtns", e.GetRtns);
    Resolve(handle, "VwAllocProc", e.AllocProc);
    Resolve(handle, "VwFreeProc", e.FreeProc);
    Resolve(handle, "VwSetUser", e.SetUser);
    Resolve(handle, "VwSetSoRtn", e.SetSoRtn);
    Resolve(handle, "VwDoSpecial", e.DoSpecial);
    Resolve(handle, "VwStreamSection", e.StreamSection);
    Resolve(handle, "SODummy", e.Dummy);
    Resolve(handle, "VwLocalUp", e.LocalUp);
    Resolve(handle, "VwLocalDown", e.LocalDown);
    Resolve(handle, "VwStreamTell", e.StreamTell);
    Resolve(handle, "VwGetData", e.GetData);
    Resolve(handle, "VwSetData", e.SetData);
    Resolve(handle, "VwStreamOpen", e.StreamOpen);
    Resolve(handle, "VwStreamSeek", e.StreamSeek);
    Resolve(handle, "VwStreamRead", e.StreamRead);
    Resolve(handle, "VwGetInfo", e.GetInfo);
  }
};

// Built on the first call. The handle is not closed, so the pointers stay valid until the process
// ends.
Loaded& Instance() {
  static Loaded loaded;
  return loaded;
}

}  // namespace

std::string ModulePath() {
  // The environment variable wins over the path built in.
  const char* override_path = std::getenv("OW_TEST_MODULE");
  return override_path != nullptr ? override_path : OW_TEST_MODULE_PATH;
}

const ModuleExports& Module() { return Instance().exports; }

void* ModuleHandle() { return Instance().handle; }

void SetReadBufferOption(std::optional<uint32_t> kilobytes) {
  // Tests whether a value is present, so 0 is set as a value and does not clear the option.
  if (kilobytes) {
    void (*set)(uint32_t, const void*, uint32_t) = nullptr;
    Resolve(ModuleHandle(), "OwSetGlobalOption", set);
    set(OW_OPTION_READ_BUFFER_KB, &*kilobytes, sizeof *kilobytes);
  } else {
    void (*clear)(uint32_t) = nullptr;
    Resolve(ModuleHandle(), "OwClearGlobalOption", clear);
    clear(OW_OPTION_READ_BUFFER_KB);
  }
}

}  // namespace owtest
