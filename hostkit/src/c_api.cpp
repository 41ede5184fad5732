// The C interface: a thin layer over Module and Convert.
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "owhost/c_interface.h"
#include "owhost/convert.h"
#include "owhost/module.h"
#include "owhost/owhost.h"
#include "owhost/routine_sink.h"

// Lets C callers open a filter module and convert a file or a memory block, with document events
// delivered to plain function pointers. A handle owns the loaded module and copies of its build
// texts, which are read once at opening. Each conversion wraps the caller's callbacks in a sink,
// runs the C++ conversion over it and writes the report into the C result. Exceptions stop at this
// layer and become an error return with a message, since they must not unwind into C code.
struct owhost_module {
  // The build texts are queried through the module member, so module must stay declared before
  // them: members are initialised in declaration order.
  explicit owhost_module(const std::string& path)
      : module(path), build_date(module.BuildDate()), build_time(module.BuildTime()) {}
  owhost::Module module;
  std::string build_date;
  std::string build_time;
};

namespace {

// A C callback's arguments from a routine's words: the context, then the
// leading arguments, the tab stop record by pointer.
template <typename R, typename... B>
uint16_t CallBack(R (*callback)(void*, B...), void* context,
                  const owhost::RoutineWords& words) {
  // An absent callback answers as one that lets decoding go on.
  if (callback == nullptr) return OW_BREAK_GO_ON;
  // The record is a local copy, so a callback that receives the pointer must not keep it after
  // returning.
  TabStopRecord record;
  std::memcpy(&record, words.data(), sizeof record);
  const auto argument = [&]<typename T>(size_t i) -> T {
    if constexpr (std::is_pointer_v<T>) {
      return &record;
    } else {
      return words[i];
    }
  };
  // The index sequence pairs parameter i with words[i]: a callback taking two integers after the
  // context gets words[0] and words[1], each converted to its parameter type.
  return [&]<size_t... I>(std::index_sequence<I...>)->uint16_t {
    if constexpr (std::is_void_v<R>) {
      callback(context, argument.template operator()<B>(I)...);
      return OW_BREAK_GO_ON;
    } else {
      // The callback's own answer goes back as the routine's result, so it can ask for a stop.
      return callback(context, argument.template operator()<B>(I)...);
    }
  }
  (std::index_sequence_for<B...>());
}

// Forwards each event to the C callback of its routine, if there is one.
class CallbackSink final : public owhost::RoutineSink<> {
 public:
  // The callback table is copied, but the context it points to must last for the whole conversion.
  explicit CallbackSink(const owhost_callbacks& cb) : cb_(cb) {}

  uint16_t OnRoutine(OwRoutineId id,
                     const owhost::RoutineWords& words) noexcept override {
    // The binding list expands to one case per routine, each picking its callback from the table.
    switch (id) {
#define OWHOST_CALL_BACK(enumerator, method, callback) \
  case enumerator:                                     \
    return CallBack(cb_.callback, cb_.context, words);
      OWHOST_ROUTINE_BINDING(OWHOST_CALL_BACK)
#undef OWHOST_CALL_BACK
      case OW_TAB_STOP_ALIAS:  // the module calls id 4
        break;
    }
    return OW_BREAK_GO_ON;
  }

 private:
  owhost_callbacks cb_;
};

// Null options keep the defaults of ConvertOptions; a stop_every of 0 means never stop.
owhost::ConvertOptions ToOptions(const owhost_options* options) {
  owhost::ConvertOptions converted;
  if (options != nullptr) {
    converted.session.read_buffer_kb = options->read_buffer_kb;
    converted.session.stop = owhost::StopPolicy::Every(options->stop_every);
  }
  // Applies with or without options: otherwise a stop_every of 1 could store a checkpoint for
  // nearly every break.
  converted.keep_checkpoints = false;
  return converted;
}

// Runs a conversion, turning any failure into -1 and a message.
template <typename Run>
int ConvertReportingFailure(char* err, size_t err_size, const owhost_callbacks* callbacks,
                            owhost_result* result, Run run) {
  return owhost::CatchingIntoC(err, err_size, -1, [&] {
    // With no table given, all callbacks are null and the document is decoded without reporting
    // events.
    const owhost_callbacks none{};
    CallbackSink sink(callbacks ? *callbacks : none);
    // Reached only when run returns, so a conversion that throws leaves result unwritten here.
    // Data that ends early is not a failure: it still returns 0, with its status in the report.
    owhost::FillCResult(run(sink), result);
    return 0;
  });
}

}  // namespace

extern "C" {

owhost_module* owhost_module_open(const char* path, char* err, size_t err_size) {
  // A null path becomes an empty one, which makes Module use its default path.
  return owhost::CatchingIntoC<owhost_module*>(
      err, err_size, nullptr, [&] { return new owhost_module(path ? path : ""); });
}

void owhost_module_close(owhost_module* module) { delete module; }

// The text belongs to the handle and is valid until owhost_module_close; module must not be null.
const char* owhost_module_build_date(const owhost_module* module) {
  return module->build_date.c_str();
}

const char* owhost_module_build_time(const owhost_module* module) {
  return module->build_time.c_str();
}

int owhost_convert_file(const owhost_module* module, const char* path,
                        const owhost_callbacks* callbacks, const owhost_options* options,
                        owhost_result* result, char* err, size_t err_size) {
  if (module == nullptr || path == nullptr) {
    owhost::WriteCError(err, err_size, "no module or no path given");
    return -1;
  }
  return ConvertReportingFailure(
      err, err_size, callbacks, result, [&](owhost::EventSink& sink) {
        return owhost::ConvertFile(module->module, path, sink, ToOptions(options));
      });
}

int owhost_convert_memory(const owhost_module* module, const void* data, size_t size,
                          const owhost_callbacks* callbacks,
                          const owhost_options* options, owhost_result* result, char* err,
                          size_t err_size) {
  // Null data is accepted when size is 0, as an empty document.
  if (module == nullptr || (data == nullptr && size > 0)) {
    owhost::WriteCError(err, err_size, "no module or no data given");
    return -1;
  }
  return ConvertReportingFailure(
      err, err_size, callbacks, result, [&](owhost::EventSink& sink) {
        return owhost::ConvertMemory(module->module, data, size, sink,
                                     ToOptions(options));
      });
}

}  // extern "C"

namespace owhost {

// The reference is valid only as long as the handle is open.
const Module& ModuleOf(const owhost_module& handle) { return handle.module; }

}  // namespace owhost
