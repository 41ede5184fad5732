// The filter module loaded with dlopen, as a host loads it, with every export
// resolved by name.
#ifndef TESTS_SUPPORT_LOADED_MODULE_H
#define TESTS_SUPPORT_LOADED_MODULE_H

#include <cstdint>
#include <optional>
#include <string>

#include "owfilter/owfilter.h"

namespace owtest {

struct ModuleExports {
  VwGetRtnsFn GetRtns;
  VwAllocProcFn AllocProc;
  VwFreeProcFn FreeProc;
  VwSetUserFn SetUser;
  VwSetSoRtnFn SetSoRtn;
  VwDoSpecialFn DoSpecial;
  VwStreamSectionFn StreamSection;
  SODummyFn Dummy;
  VwLocalUpFn LocalUp;
  VwLocalDownFn LocalDown;
  VwStreamTellFn StreamTell;
  VwGetDataFn GetData;
  VwSetDataFn SetData;
  VwStreamOpenFn StreamOpen;
  VwStreamSeekFn StreamSeek;
  VwStreamReadFn StreamRead;
  VwGetInfoFn GetInfo;
};

// Path of the module under test (set by the build).
std::string ModulePath();

// Loads the module once per process (RTLD_NOW | RTLD_LOCAL) and resolves
// every export; aborts the test program with a message if anything is missing.
const ModuleExports& Module();

// The dlopen handle, for dlsym of further names.
void* ModuleHandle();

// Sets option 112 (read-buffer size in KB) through the host stand-in's own
// setter, reached through the module's dependencies; nullopt clears it.
void SetReadBufferOption(std::optional<uint32_t> kilobytes);

}  // namespace owtest

#endif
