// Every format of the renderer library's registry, by name: a document
// rendered into bytes, or into a file that takes its name only when
// complete (as owconvert writes its outputs).
#include <pybind11/stl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "atomic_output.h"
#include "bindings.h"
#include "decoding.h"
#include "message_text.h"
#include "owrender/renderer.h"

namespace py = pybind11;

namespace owreader {
namespace {

// A stream buffer that appends everything to a string.
class StringBuffer final : public std::streambuf {
 public:
  explicit StringBuffer(std::string& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      out_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    out_.append(data, static_cast<size_t>(count));
    return count;
  }

 private:
  std::string& out_;
};

struct RenderRequest {
  std::string format;
  bool fragment = false;
  std::string title;
  std::optional<std::string> path;  // none: into bytes
  bool make_directories = false;    // the path's missing directories are made
  bool keep_partial = true;         // a document that ended early is written all the same
};

owrender::Format FormatNamed(const std::string& name) {
  const std::optional<owrender::Format> format = owrender::ParseFormat(name);
  if (!format) throw py::value_error("unknown format '" + name + "'");
  return *format;
}

owrender::RenderOptions RenderOptionsOf(const DecodeOptions& options,
                                        const RenderRequest& request) {
  owrender::RenderOptions render;
  render.encoding = options.encoding;
  render.header_footer = options.header_footer;
  render.html_fragment = request.fragment;
  if (!request.title.empty()) render.title = request.title;
  return render;
}

Outcome RenderInto(const Source& source, const DecodeOptions& options,
                   const RenderRequest& request, owrender::Format format,
                   std::ostream& out) {
  const auto renderer =
      owrender::MakeRenderer(format, RenderOptionsOf(options, request), out);
  // A renderer that writes the raw calls has no model.
  if (renderer->facts() != nullptr) RestoreUnannouncedState(renderer->sink(), options);
  const Outcome outcome = DecodeAll(source, options, renderer->sink());
  renderer->Finish();
  return outcome;
}

bool IsSourceFile(const Source& source, const std::string& path) {
  struct stat info {};
  return source.identity() && ::stat(path.c_str(), &info) == 0 &&
         std::pair(info.st_dev, info.st_ino) == *source.identity();
}

// OSError(errno, message) makes the subclass of the errno (FileNotFoundError
// and the like); a failure known only by its message is a plain OSError.
[[noreturn]] void ThrowOutputError(int error, const std::string& message) {
  PyObject* raised =
      error == 0 ? PyObject_CallFunction(PyExc_OSError, "s", message.c_str())
                 : PyObject_CallFunction(PyExc_OSError, "is", error, message.c_str());
  if (raised == nullptr) throw py::error_already_set();
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(raised)), raised);
  Py_DECREF(raised);
  throw py::error_already_set();
}

// (bytes or None, complete, end offset)
std::tuple<py::object, bool, uint64_t> Render(const Source& source,
                                              const DecodeOptions& options,
                                              const RenderRequest& request) {
  const owrender::Format format = FormatNamed(request.format);
  if (!request.path) {
    std::string bytes;
    Outcome outcome;
    {
      py::gil_scoped_release unlocked;
      StringBuffer buffer(bytes);
      std::ostream out(&buffer);
      outcome = RenderInto(source, options, request, format, out);
    }
    // Only the allocation holds the GIL; the copy is made before anything
    // else can see the object.
    PyObject* made =
        PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(bytes.size()));
    if (made == nullptr) throw py::error_already_set();
    auto data = py::reinterpret_steal<py::bytes>(made);
    {
      py::gil_scoped_release unlocked;
      if (!bytes.empty())
        std::memcpy(PyBytes_AS_STRING(made), bytes.data(), bytes.size());
    }
    return {std::move(data), outcome.complete, outcome.end_offset};
  }
  const std::string& path = *request.path;
  if (IsSourceFile(source, path)) {
    throw py::value_error("the output " + owtool::PrintableName(path) +
                          " would replace the document itself");
  }
  std::string error;
  int error_code = 0;
  Outcome outcome;
  {
    py::gil_scoped_release unlocked;
    errno = 0;
    const std::unique_ptr<owtool::AtomicOutput> file = owtool::AtomicOutput::Create(
        path, error,
        request.make_directories ? owtool::AtomicOutput::Parents::kCreate
                                 : owtool::AtomicOutput::Parents::kMustExist);
    error_code = errno;
    if (file) {
      outcome = RenderInto(source, options, request, format, file->stream());
      // An output of a document that ended early is discarded unless asked
      // for: the caller is told of the end instead.
      if (outcome.complete || request.keep_partial) {
        errno = 0;
        error = file->Commit();
        error_code = errno;
      }
    }
  }
  if (!error.empty()) ThrowOutputError(error_code, error);
  return {py::none(), outcome.complete, outcome.end_offset};
}

std::vector<std::pair<std::string, std::string>> Formats() {
  std::vector<std::pair<std::string, std::string>> formats;
  for (const owrender::Format format : owrender::AllFormats()) {
    formats.emplace_back(owrender::FormatName(format), owrender::FormatExtension(format));
  }
  return formats;
}

std::vector<std::string> BinaryFormats() {
  std::vector<std::string> names;
  for (const owrender::Format format : owrender::AllFormats()) {
    if (owrender::FormatIsBinary(format))
      names.emplace_back(owrender::FormatName(format));
  }
  return names;
}

}  // namespace

void RegisterRendering(py::module_& module) {
  py::class_<RenderRequest>(module, "RenderRequest")
      .def(py::init<>())
      .def_readwrite("format", &RenderRequest::format)
      .def_readwrite("fragment", &RenderRequest::fragment)
      .def_readwrite("title", &RenderRequest::title)
      .def_readwrite("path", &RenderRequest::path)
      .def_readwrite("make_directories", &RenderRequest::make_directories)
      .def_readwrite("keep_partial", &RenderRequest::keep_partial);
  module.def("render", &Render, py::arg("source"), py::arg("options"), py::arg("request"),
             "(bytes or None, complete, end_offset): the document in a format.");
  module.def("formats", &Formats, "[(name, file extension)] in the registry's order.");
  module.def(
      "printable_name",
      [](const py::bytes& name) {
        return py::bytes(owtool::PrintableName(std::string(name)));
      },
      py::arg("name"),
      "The name as owconvert's messages show it: quoted as $'...' if it holds a line "
      "break or another control character.");
  module.def("binary_formats", &BinaryFormats,
             "The names of the formats whose outputs are binary (zip packages).");
}

}  // namespace owreader
