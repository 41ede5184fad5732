// Loading the filter module and reaching its entry points.
//
// A Module dlopens libowfilter.so.1 (RTLD_NOW | RTLD_LOCAL, never
// RTLD_DEEPBIND, so a host can still interpose the platform symbols the
// module imports), resolves every export by name and has VwGetRtns fill an
// entry table at version 30. A loaded Module is immutable: any number of
// threads may use it at once, each with its own Document.
#ifndef OWHOST_MODULE_H
#define OWHOST_MODULE_H

#include <cstdint>
#include <stdexcept>
#include <string>

#include "owfilter/exports.h"

struct owhost_module;  // the C interface's handle of a loaded module

namespace owhost {

// Thrown when the module cannot be loaded or lacks an entry point. The
// message names the file or the export and carries the loader's text.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The entry points a host calls, taken from the table VwGetRtns filled.
struct EntryPoints {
  VwStreamOpenFn stream_open;
  VwStreamSectionFn stream_section;
  VwStreamReadFn stream_read;
  VwStreamTellFn stream_tell;
  VwStreamSeekFn stream_seek;
  VwGetInfoFn get_info;
  VwGetDataFn get_data;
  VwSetDataFn set_data;
  VwLocalUpFn local_up;
  VwLocalDownFn local_down;
  VwAllocProcFn alloc_proc;
  VwFreeProcFn free_proc;
  VwSetUserFn set_user;
  VwSetSoRtnFn set_so_rtn;
};

class Module {
 public:
  // Version the kit passes to VwGetRtns.
  static constexpr uint16_t kTableVersion = 30;

  // Loads the module at `path`; an empty path means DefaultPath().
  // Throws ModuleError naming the missing file or export.
  explicit Module(const std::string& path = {});
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // libowfilter.so.1 in the directory that holds the host kit library
  // itself (the lib directory of both the build and the install tree).
  static std::string DefaultPath();

  const std::string& path() const { return path_; }
  const EntryPoints& entry() const { return entry_; }
  // The raw entry table as VwGetRtns left it (kEntryTableSlots slots).
  void* const* entry_table() const { return table_; }
  static constexpr int kEntryTableSlots = 40;

  // VwGetInfo: the build date ("Mmm dd yyyy") and time ("hh:mm:ss").
  std::string BuildDate() const;
  std::string BuildTime() const;
  // Any VwGetInfo query; answer needs OW_INFO_ANSWER_MAX bytes. 1: answered.
  int32_t Info(uint16_t query, void* answer) const {
    return entry_.get_info(answer, query);
  }

  // Looks up any symbol in the module and the libraries it depends on
  // (the platform and host stand-ins); null when absent.
  void* FindSymbol(const char* name) const;

  // The host stand-in's option store among the module's dependencies,
  // looked up once at load; members are null when the module brings none.
  struct OptionStore {
    int32_t (*get)(uint32_t option, void* value, uint32_t* size);
    void (*set)(uint32_t option, const void* value, uint32_t size);
    void (*clear)(uint32_t option);
  };
  const OptionStore& option_store() const { return option_store_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
  void* table_[kEntryTableSlots] = {};
  EntryPoints entry_{};
  OptionStore option_store_{};
};

// The Module behind a handle of the C interface (owhost/owhost.h), for
// libraries that offer C functions of their own on top of the kit.
const Module& ModuleOf(const owhost_module& handle);

}  // namespace owhost

#endif  // OWHOST_MODULE_H
