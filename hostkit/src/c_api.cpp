// The C interface: a thin layer over Module and Convert.
#include <cstdio>
#include <exception>
#include <string>

#include "owhost/convert.h"
#include "owhost/module.h"
#include "owhost/owhost.h"

struct owhost_module {
  explicit owhost_module(const std::string& path)
      : module(path), build_date(module.BuildDate()), build_time(module.BuildTime()) {}
  owhost::Module module;
  std::string build_date;
  std::string build_time;
};

namespace {

void WriteError(char* err, size_t err_size, const char* message) {
  if (err != nullptr && err_size > 0) std::snprintf(err, err_size, "%s", message);
}

// Forwards each event to the C callback of the same name, if there is one.
class CallbackSink : public owhost::EventSink {
 public:
  explicit CallbackSink(const owhost_callbacks& cb) : cb_(cb) {}

  void OnChar(uint32_t code) noexcept override {
    if (cb_.on_char) cb_.on_char(cb_.context, code);
  }
  void OnSpecialChar(uint32_t code) noexcept override {
    if (cb_.on_special_char) cb_.on_special_char(cb_.context, code);
  }
  void OnCharHeight(uint32_t height) noexcept override {
    if (cb_.on_char_height) cb_.on_char_height(cb_.context, height);
  }
  void OnTabStop(const TabStopRecord& stop) noexcept override {
    if (cb_.on_tab_stop) cb_.on_tab_stop(cb_.context, &stop);
  }
  uint16_t OnBreak(uint32_t kind, uint32_t /*zero*/) noexcept override {
    return cb_.on_break ? cb_.on_break(cb_.context, kind) : uint16_t{OW_BREAK_GO_ON};
  }
  void OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept override {
    if (cb_.on_section_kind) cb_.on_section_kind(cb_.context, a, b, c);
  }
  void OnFont(uint32_t index) noexcept override {
    if (cb_.on_font) cb_.on_font(cb_.context, index);
  }
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t c, uint32_t d) noexcept override {
    if (cb_.on_line_spacing) cb_.on_line_spacing(cb_.context, kind, twips, c, d);
  }
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override {
    if (cb_.on_begin_region) cb_.on_begin_region(cb_.context, kind, offset, zero);
  }
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override {
    if (cb_.on_end_region) cb_.on_end_region(cb_.context, kind, end);
  }
  void OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept override {
    if (cb_.on_property) cb_.on_property(cb_.context, code, a, b, c);
  }
  void OnAbort(uint32_t error) noexcept override {
    if (cb_.on_abort) cb_.on_abort(cb_.context, error);
  }

 private:
  owhost_callbacks cb_;
};

owhost::ConvertOptions ToOptions(const owhost_options* options) {
  owhost::ConvertOptions converted;
  if (options != nullptr) {
    converted.session.read_buffer_kb = options->read_buffer_kb;
    converted.session.stop = owhost::StopPolicy::Every(options->stop_every);
  }
  converted.keep_checkpoints = false;
  return converted;
}

void ToResult(const owhost::ConvertReport& report, owhost_result* result) {
  if (result == nullptr) return;
  result->status = report.status == owhost::ReadStatus::kComplete ? OWHOST_COMPLETE
                                                                  : OWHOST_ENDED_EARLY;
  result->end_offset = report.end_offset;
  result->error = report.error;
  result->read_calls = report.read_calls;
}

// Runs a conversion, turning any failure into -1 and a message.
template <typename Run>
int Guarded(char* err, size_t err_size, const owhost_callbacks* callbacks,
            owhost_result* result, Run run) {
  try {
    const owhost_callbacks none{};
    CallbackSink sink(callbacks ? *callbacks : none);
    ToResult(run(sink), result);
    return 0;
  } catch (const std::exception& e) {
    WriteError(err, err_size, e.what());
  } catch (...) {
    WriteError(err, err_size, "unknown failure");
  }
  return -1;
}

}  // namespace

extern "C" {

owhost_module* owhost_module_open(const char* path, char* err, size_t err_size) {
  try {
    return new owhost_module(path ? path : "");
  } catch (const std::exception& e) {
    WriteError(err, err_size, e.what());
  } catch (...) {
    WriteError(err, err_size, "unknown failure");
  }
  return nullptr;
}

void owhost_module_close(owhost_module* module) { delete module; }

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
    WriteError(err, err_size, "no module or no path given");
    return -1;
  }
  return Guarded(err, err_size, callbacks, result, [&](owhost::EventSink& sink) {
    return owhost::ConvertFile(module->module, path, sink, ToOptions(options));
  });
}

int owhost_convert_memory(const owhost_module* module, const void* data, size_t size,
                          const owhost_callbacks* callbacks,
                          const owhost_options* options, owhost_result* result, char* err,
                          size_t err_size) {
  if (module == nullptr || (data == nullptr && size > 0)) {
    WriteError(err, err_size, "no module or no data given");
    return -1;
  }
  return Guarded(err, err_size, callbacks, result, [&](owhost::EventSink& sink) {
    return owhost::ConvertMemory(module->module, data, size, sink, ToOptions(options));
  });
}

}  // extern "C"

namespace owhost {

const Module& ModuleOf(const owhost_module& handle) { return handle.module; }

}  // namespace owhost
