/*
 * Raises OSError directly from an error number, and hooks ModuleError into pybind11's translation
 * of C++ exceptions that leave a binding.
 */
#include "python_errors.h"

#include <cerrno>

#include "owhost/module.h"

namespace py = pybind11;

namespace owreader {

void ThrowOsError(int error, PyObject* filename) {
  errno = error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, filename);
  throw py::error_already_set();
}

void RegisterErrors() {
  // Kept for the life of the process: translators run until it ends.
  static PyObject* const module_error =
      py::object(py::module_::import("owreader._errors").attr("ModuleError"))
          .release()
          .ptr();
  // Other exception types escape this handler again, which passes them on to the translators
  // registered earlier.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const owhost::ModuleError& error) {
      PyErr_SetString(module_error, error.what());
    }
  });
}

}  // namespace owreader
